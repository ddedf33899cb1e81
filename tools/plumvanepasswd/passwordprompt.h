#pragma once

#include <QByteArray>
#include <QString>

// One password from standard input: from a terminal without echo, with the
// prompt on standard error; otherwise the first line, for scripts and tests.
class PasswordPrompt
{
public:
    static constexpr int maxBytes = 1024;

    static bool isTerminal();
    static bool read(const char *prompt, QByteArray *password, QString *error);
};
