/*
 * Logs the first event of a kind and sender at once and only counts its repeats during the
 * interval. log() keeps an entry for each such pair, and the timer lets reportLeftOut() log the
 * counts or drop entries without repeats. The timer runs only while there are entries.
 */
#include "kavixserver/loglimiter.h"

#include <QTimer>

#include "kavixserver/serverlog.h"

LogLimiter::LogLimiter(int intervalMs, QObject *parent)
    : QObject(parent), intervalMs(intervalMs), timer(new QTimer(this))
{
    clock.start();
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, &LogLimiter::reportLeftOut);
}

void LogLimiter::log(const QString &kind, const QString &sender,
                     const std::function<QString()> &text)
{
    const QString key = kind + QLatin1Char('\n') + sender;
    const qint64 now = clock.elapsed();
    const auto found = entries.find(key);
    if (found != entries.end() && now - found->loggedAt < intervalMs) {
        // Only the first event left out has its text made, so the rest of a flood costs a lookup
        // and a count.
        if (found->leftOut++ == 0)
            found->sample = text();
        return;
    }
    serverLog(text());
    entries.insert(key, Entry{now, 0, QString()});
    if (!timer->isActive())
        timer->start();
}

// Once per interval: the counts of what was left out, and entries gone quiet forgotten.
void LogLimiter::reportLeftOut()
{
    const qint64 now = clock.elapsed();
    for (auto it = entries.begin(); it != entries.end();) {
        if (now - it->loggedAt < intervalMs) {
            ++it;
            continue;
        }
        if (it->leftOut > 0) {
            // The summary counts as a logged line: the entry starts a new interval, so a
            // continuing flood stays held back.
            serverLog(tr("%1 more like this within %2 ms: %3")
                          .arg(it->leftOut)
                          .arg(intervalMs)
                          .arg(it->sample));
            *it = Entry{now, 0, QString()};
            ++it;
        } else {
            it = entries.erase(it);
        }
    }
    if (entries.isEmpty())
        timer->stop();
}
