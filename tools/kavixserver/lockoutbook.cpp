/*
 * Turns failed answers into timed refusals, counted once per address and once per name.
 * noteFailure() runs both records through count(), refusal() asks isLocked() about them, and
 * noteSuccess() clears only the name, leaving the address's failures standing. All times are
 * milliseconds on the one clock started in the constructor, so they compare directly.
 */
#include "kavixserver/lockoutbook.h"

#include <QCoreApplication>

LockoutBook::LockoutBook(int lockoutMs) : lockoutMs(lockoutMs)
{
    clock.start();
}

QString LockoutBook::refusal(const QString &address, const QString &name)
{
    const qint64 now = clock.elapsed();
    if (isLocked(byAddress, address, now))
        return QCoreApplication::translate("LockoutBook", "%1 is locked out after failed answers")
            .arg(address);
    // Two lock-out times are needed here: at 10000 ms, a failure at 0 can help lock a name at 9000
    // until 19000, still less than 20000 after it.
    if (isLocked(byName, name, now) && hasFailedLately(address, now))
        return QCoreApplication::translate("LockoutBook",
                                           "%1 is locked out after failed answers from %2")
            .arg(name, address);
    return QString();
}

QString LockoutBook::noteFailure(const QString &address, const QString &name)
{
    const qint64 now = clock.elapsed();
    // Room is made before the reference below is taken, since erasing can move the records of a
    // QHash.
    if (!byAddress.contains(address))
        makeRoomForAddress(now);
    Record &fromAddress = byAddress[address];
    fromAddress.lastFailure = now;
    QStringList locked;
    if (count(fromAddress, now))
        locked << address;
    if (!name.isEmpty() && count(byName[name], now))
        locked << name;
    if (locked.isEmpty())
        return QString();
    return QCoreApplication::translate("LockoutBook",
                                       "refusing %1 for %2 ms: %3 failed answers within %2 ms")
        .arg(locked.join(QStringLiteral(" and ")))
        .arg(lockoutMs)
        .arg(maxFailures);
}

void LockoutBook::noteSuccess(const QString &name)
{
    byName.remove(name);
}

bool LockoutBook::isLocked(QHash<QString, Record> &table, const QString &key, qint64 now)
{
    const auto found = table.find(key);
    if (found == table.end() || found->lockedUntil < 0)
        return false;
    if (now < found->lockedUntil)
        return true;
    found->lockedUntil = -1;
    return false;
}

// True when this failure locks the record.
bool LockoutBook::count(Record &record, qint64 now)
{
    // At 10000 ms, failures at 0, 3000, 6000, 9000 and 10000 do not lock: the first has just
    // expired, leaving four.
    record.times.removeIf([&](qint64 t) { return now - t >= lockoutMs; });
    record.times << now;
    if (record.times.size() < maxFailures)
        return false;
    record.times.clear();
    record.lockedUntil = now + lockoutMs;
    return true;
}

bool LockoutBook::hasFailedLately(const QString &address, qint64 now) const
{
    const auto found = byAddress.constFind(address);
    return found != byAddress.cend() && found->lastFailure >= 0 &&
           now - found->lastFailure < 2 * qint64(lockoutMs);
}

void LockoutBook::makeRoomForAddress(qint64 now)
{
    if (byAddress.size() < maxAddresses)
        return;
    // Still locked or lately failed addresses stay in this first pass, since refusal() depends on
    // them.
    byAddress.removeIf([&](const auto &entry) {
        return now - entry.value().lastFailure >= 2 * qint64(lockoutMs) &&
               now >= entry.value().lockedUntil;
    });
    while (byAddress.size() >= maxAddresses) {
        auto oldest = byAddress.begin();
        for (auto it = byAddress.begin(); it != byAddress.end(); ++it)
            if (it->lastFailure < oldest->lastFailure)
                oldest = it;
        byAddress.erase(oldest);
    }
}
