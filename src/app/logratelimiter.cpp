/*
 * Passes the first line of a kind and sender straight to the writer and only counts the repeats
 * that come within the interval. The count goes out with the timer's report or ahead of the next
 * line let through, whichever comes first, and the destructor writes what is left. The timer runs
 * only while there are entries.
 */
#include "app/logratelimiter.h"

#include <utility>

#include <QTimer>

LogRateLimiter::LogRateLimiter(Writer writer, int intervalMs, QObject *parent)
    : QObject(parent), writer(std::move(writer)), intervalMs(intervalMs), timer(new QTimer(this))
{
    clock.start();
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, &LogRateLimiter::reportHeldBack);
}

LogRateLimiter::~LogRateLimiter()
{
    timer->stop();
    for (const Entry &entry : std::as_const(entries))
        if (entry.heldBack > 0)
            writer(countLine(entry));
}

void LogRateLimiter::log(const QString &kind, const QString &sender, const QString &text)
{
    // The line feed keeps the two parts distinct: "ab" with "c" and "a" with "bc" give different
    // keys.
    const QString key = kind + QLatin1Char('\n') + sender;
    const qint64 now = clock.elapsed();
    const auto found = entries.find(key);
    if (found != entries.end() && now - found->loggedAt < intervalMs) {
        if (found->heldBack++ == 0)
            found->sample = text;
        return;
    }
    if (found != entries.end() && found->heldBack > 0)
        writer(countLine(*found));
    writer(text);
    // This replaces the old entry, count included, so the count has to be written before.
    entries.insert(key, Entry{now, 0, QString()});
    if (!timer->isActive())
        timer->start();
}

// Once per interval: the counts of what was held back, and entries gone
// quiet forgotten, so that many senders leave nothing behind.
void LogRateLimiter::reportHeldBack()
{
    const qint64 now = clock.elapsed();
    for (auto it = entries.begin(); it != entries.end();) {
        if (now - it->loggedAt < intervalMs) {
            ++it;
        } else if (it->heldBack > 0) {
            writer(countLine(*it));
            *it = Entry{now, 0, QString()};
            ++it;
        } else {
            it = entries.erase(it);
        }
    }
    if (entries.isEmpty())
        timer->stop();
}

QString LogRateLimiter::countLine(const Entry &entry) const
{
    return QStringLiteral("%1 more like this within %2 ms: %3")
        .arg(entry.heldBack)
        .arg(intervalMs)
        .arg(entry.sample);
}
