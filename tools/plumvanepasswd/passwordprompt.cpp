/*
 * Reads one line from standard input byte by byte, wrapped in switching the echo off and on when
 * that input is a terminal. The terminal's settings are saved before the change and shared with a
 * signal handler, which puts them back if the program is interrupted at the prompt. An empty
 * password counts as a failure from either source.
 */
#include "plumvanepasswd/passwordprompt.h"

#include <csignal>
#include <cstdio>

#include <termios.h>
#include <unistd.h>

namespace {

struct termios savedTerminal;
volatile std::sig_atomic_t echoIsOff = 0;

// Ctrl+C at the prompt must not leave the terminal without echo.
extern "C" void restoreAndExit(int signal)
{
    if (echoIsOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &savedTerminal);
    _exit(128 + signal);
}

bool echoOff()
{
    if (tcgetattr(STDIN_FILENO, &savedTerminal) != 0)
        return false;
    // Installed only once savedTerminal is filled, since the handler writes it back.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(signal, restoreAndExit);
    struct termios quiet = savedTerminal;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // The line end is still echoed, so that later output starts on a new line.
    quiet.c_lflag |= ECHONL;
    // Set before the change, so that a signal arriving right after it still restores the echo.
    echoIsOff = 1;
    return tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
}

void echoOn()
{
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
    echoIsOff = 0;
}

// Byte by byte, so nothing after the line is taken from the input.
bool readLine(QByteArray *line, QString *error)
{
    line->clear();
    char c = 0;
    ssize_t got = 0;
    while ((got = ::read(STDIN_FILENO, &c, 1)) == 1 && c != '\n') {
        // Tested before appending: the 1024th byte is taken, the 1025th fails.
        if (line->size() >= PasswordPrompt::maxBytes) {
            *error =
                QStringLiteral("a password has at most %1 bytes").arg(PasswordPrompt::maxBytes);
            return false;
        }
        line->append(c);
    }
    // End of input gives 0, not an error: a last line without a line end still counts.
    if (got < 0) {
        *error = QStringLiteral("cannot read the password");
        return false;
    }
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

} // namespace

bool PasswordPrompt::isTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool PasswordPrompt::read(const char *prompt, QByteArray *password, QString *error)
{
    const bool terminal = isTerminal();
    if (terminal) {
        std::fputs(prompt, stderr);
        std::fflush(stderr);
        if (!echoOff()) {
            *error = QStringLiteral("cannot turn off the terminal's echo");
            return false;
        }
    }
    const bool ok = readLine(password, error);
    if (terminal)
        echoOn();
    if (ok && password->isEmpty()) {
        *error = QStringLiteral("the password is empty");
        return false;
    }
    return ok;
}
