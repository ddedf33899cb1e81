#pragma once

#include <QByteArray>
#include <QHash>
#include <QQueue>
#include <QString>

// Answers that wait for room on the link, in the order they were given. Each
// requester may have only so much waiting: one that does not read its answers
// loses the newest ones, counted, and holds up nobody else's for long.
class AnswerQueue
{
public:
    AnswerQueue(qsizetype perRequesterBytes, qsizetype totalBytes);

    // False when the line would take the requester or the whole queue over
    // its limit: the line is dropped and counted.
    bool add(const QString &requester, const QByteArray &line);
    bool isEmpty() const { return lines.isEmpty(); }
    QByteArray takeFirst();
    qsizetype bytes() const { return totalWaiting; }
    qsizetype waitingFor(const QString &requester) const { return perRequester.value(requester); }
    // Dropped answers since the last call, by requester; past a few names,
    // the others under an empty one.
    QHash<QString, int> takeDropped();

private:
    static constexpr qsizetype namedDrops = 16;

    void countDrop(const QString &requester);

    struct Waiting
    {
        QString requester;
        QByteArray line;
    };

    qsizetype requesterLimit;
    qsizetype totalLimit;
    qsizetype totalWaiting = 0;
    QQueue<Waiting> lines;
    QHash<QString, qsizetype> perRequester;
    QHash<QString, int> dropped;
};
