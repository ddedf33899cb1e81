#pragma once

#include <QByteArray>
#include <QString>

// Qt's debug output would cost more than the code under test: drop it, but
// let a fatal message still abort so that the fuzzer sees it.
void silenceQtMessages();

// A working directory of its own for the whole fuzzing process, so that
// relative file names (logs, includes) stay inside it.
QString enterScratchDirectory();

// A check that must hold for every input; a failure aborts with the text.
void require(bool condition, const char *what, const QString &detail = QString());

// The input as the server link would turn a received line into text.
QString receivedLine(const QByteArray &raw);

// The bytes read as UTF-16 code units as they come, lone surrogates and all.
QString rawUtf16(const char *data, qsizetype bytes);
