/*
 * Queues lines first in, first out under two byte limits, one per requester and one for all. add()
 * and takeFirst() must change the totals together with the queue.
 */
#include "link/answerqueue.h"

AnswerQueue::AnswerQueue(qsizetype perRequesterBytes, qsizetype totalBytes)
    : requesterLimit(perRequesterBytes), totalLimit(totalBytes)
{
}

bool AnswerQueue::add(const QString &requester, const QByteArray &line)
{
    const qsizetype size = line.size();
    qsizetype &waiting = perRequester[requester];
    // Reaching a limit is allowed, passing it is not: with 90 of 100 bytes waiting, 10 more fit
    // and 11 are dropped.
    if (waiting + size > requesterLimit || totalWaiting + size > totalLimit) {
        // The lookup above created an entry, which a refused newcomer must not leave behind.
        if (waiting == 0)
            perRequester.remove(requester);
        countDrop(requester);
        return false;
    }
    waiting += size;
    totalWaiting += size;
    lines.enqueue({requester, line});
    return true;
}

QByteArray AnswerQueue::takeFirst()
{
    // The queue must not be empty here; callers check isEmpty() first.
    Waiting first = lines.dequeue();
    totalWaiting -= first.line.size();
    const auto at = perRequester.find(first.requester);
    if (at != perRequester.end() && (*at -= first.line.size()) <= 0)
        perRequester.erase(at);
    return first.line;
}

// Names are the requesters' own choice: only so many are kept apart.
void AnswerQueue::countDrop(const QString &requester)
{
    const auto at = dropped.find(requester);
    if (at != dropped.end())
        ++*at;
    else if (dropped.size() < namedDrops)
        dropped.insert(requester, 1);
    else
        ++dropped[QString()];
}

QHash<QString, int> AnswerQueue::takeDropped()
{
    QHash<QString, int> taken;
    taken.swap(dropped);
    return taken;
}
