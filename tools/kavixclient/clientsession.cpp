/*
 * Runs the client's conversation over a NodeLink and ends it with an exit code. Once the link is
 * authenticated, the lines to send come either from the arguments or from standard input, watched
 * by a notifier. Lines sent or received restart one quiet timer, and its timeout ends the run only
 * after the input is used up. Refusal, failure and an unexpected close go through finish, which
 * acts once; a normal end closes the link and waits a bounded time for it.
 */
#include "kavixclient/clientsession.h"

#include <cerrno>
#include <cstdio>

#include <unistd.h>

#include <QSocketNotifier>
#include <QTimer>

#include "link/linelimits.h"
#include "link/nodelink.h"

namespace {

// How long the last written lines may take to leave when finishing.
const int flushGraceMs = 2000;

} // namespace

// useStandardInput reads this->lines, the member, because the parameter of the same name has
// already been moved from; this relies on lines being declared before it.
ClientSession::ClientSession(NodeLink *link, QStringList lines, int quietMs, QObject *parent)
    : QObject(parent), link(link), lines(std::move(lines)), useStandardInput(this->lines.isEmpty()),
      quietTimer(new QTimer(this)), inputReader(LineLimits::relayLine)
{
    quietTimer->setSingleShot(true);
    quietTimer->setInterval(quietMs);
    connect(quietTimer, &QTimer::timeout, this, &ClientSession::onQuiet);
    connect(link, &NodeLink::authenticated, this, &ClientSession::onAuthenticated);
    connect(link, &NodeLink::refused, this, [this](const QString &verdict) {
        finish(1, tr("authentication as %1 refused: %2").arg(this->link->name(), verdict));
    });
    connect(link, &NodeLink::failed, this, [this](const QString &reason) {
        finish(1, tr("cannot connect as %1: %2").arg(this->link->name(), reason));
    });
    connect(link, &NodeLink::lineReceived, this, [this](const QString &line) {
        std::printf("%s\n", line.toUtf8().constData());
        std::fflush(stdout);
        quietTimer->start();
    });
    connect(link, &NodeLink::closed, this, [this] {
        // A close that finish asked for is a success; any other ends the run with code 1.
        if (finishing)
            emit finished(0);
        else
            finish(1, tr("the server closed the connection"));
    });
}

void ClientSession::start(const QString &host, quint16 port)
{
    link->connectToServer(host, port);
}

void ClientSession::onAuthenticated()
{
    // Started before any sending, so a run whose lines are all blank still ends after the quiet
    // time.
    quietTimer->start();
    if (!useStandardInput) {
        for (const QString &line : std::as_const(lines))
            sendLine(line);
        inputDone = true;
        return;
    }
    inputNotifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(inputNotifier, &QSocketNotifier::activated, this, &ClientSession::readStandardInput);
}

void ClientSession::sendLine(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    link->sendLine(link->withSender(trimmed));
    quietTimer->start();
}

void ClientSession::readStandardInput()
{
    char buffer[16384];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // Nothing to read yet or an interrupted call is not the end of input; the notifier calls
    // again.
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got > 0) {
        const QByteArrayList input = inputReader.feed(QByteArray(buffer, got));
        for (const QByteArray &line : input)
            sendLine(QString::fromUtf8(line));
        if (const int dropped = inputReader.takeDroppedCount())
            std::fprintf(stderr, "kavix-client: skipped %d overlong input line(s)\n", dropped);
        return;
    }
    // End of input (or an unreadable one): what is left is the last line.
    inputNotifier->setEnabled(false);
    sendLine(QString::fromUtf8(inputReader.takePartial()));
    inputDone = true;
    quietTimer->start();
}

void ClientSession::onQuiet()
{
    // While input is still open the timeout is ignored; the next line or the end of input starts
    // the single-shot timer again.
    if (inputDone)
        finish(0);
}

void ClientSession::finish(int exitCode, const QString &message)
{
    if (finishing)
        return;
    finishing = true;
    quietTimer->stop();
    if (inputNotifier)
        inputNotifier->setEnabled(false);
    if (!message.isEmpty())
        std::fprintf(stderr, "kavix-client: %s\n", qPrintable(message));
    // After an error or without an authenticated link there is no orderly close to wait for, so
    // finished goes out directly.
    if (exitCode != 0 || link->state() != NodeLink::Authenticated) {
        emit finished(exitCode);
        return;
    }
    // Let the written lines leave before the process ends.
    link->close();
    QTimer::singleShot(flushGraceMs, this, [this] { emit finished(0); });
}
