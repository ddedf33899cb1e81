#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>

// Failed answers per source address and per node name. An address that
// fails too often is refused whatever it answers; a name that fails too
// often is refused only to the addresses that failed, so that nobody can
// lock a node out from elsewhere.
class LockoutBook
{
public:
    static constexpr int maxFailures = 5;
    // Addresses kept at most; the longest quiet goes first.
    static constexpr int maxAddresses = 4096;

    explicit LockoutBook(int lockoutMs);

    // Why an answer from `address` for `name` is refused, or an empty text.
    QString refusal(const QString &address, const QString &name);
    // `name` is empty for an unanswered challenge or a name without keys.
    // Returns the text for the log when this failure starts a lock-out.
    QString noteFailure(const QString &address, const QString &name);
    void noteSuccess(const QString &name);

private:
    struct Record
    {
        QList<qint64> times;
        qint64 lockedUntil = -1;
        qint64 lastFailure = -1;
    };

    bool isLocked(QHash<QString, Record> &table, const QString &key, qint64 now);
    bool count(Record &record, qint64 now);
    void makeRoomForAddress(qint64 now);
    bool hasFailedLately(const QString &address, qint64 now) const;

    int lockoutMs;
    QElapsedTimer clock;
    QHash<QString, Record> byAddress;
    QHash<QString, Record> byName;
};
