/*
 * Passes a key on at once when its interval has run out, otherwise starts that key's timer for the
 * rest of it.
 */
#include "bus/ratelimiter.h"

#include <QTimer>

RateLimiter::RateLimiter(int intervalMs, QObject *parent) : QObject(parent), intervalMs(intervalMs)
{
}

void RateLimiter::offer(const QString &key)
{
    Slot &slot = waiting[key];
    if (slot.timer && slot.timer->isActive())
        return;
    const qint64 since = slot.sent.isValid() ? slot.sent.elapsed() : intervalMs;
    if (since >= intervalMs) {
        fire(key, slot);
        return;
    }
    if (!slot.timer) {
        slot.timer = new QTimer(this);
        slot.timer->setSingleShot(true);
        connect(slot.timer, &QTimer::timeout, this, [this, key] { fire(key, waiting[key]); });
    }
    // With an interval of 1000 ms and a send 300 ms ago, the timer runs 700 ms.
    slot.timer->start(int(intervalMs - since));
}

void RateLimiter::fire(const QString &key, Slot &slot)
{
    slot.sent.start();
    emit due(key);
}
