#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class QTimer;

// At most one `due` per key in each interval: an offer inside the interval
// waits for its end, and further offers until then join it, so the last
// change always goes out.
class RateLimiter : public QObject
{
    Q_OBJECT

public:
    explicit RateLimiter(int intervalMs, QObject *parent = nullptr);

    void offer(const QString &key);

signals:
    void due(const QString &key);

private:
    struct Slot
    {
        QElapsedTimer sent;
        QTimer *timer = nullptr;
    };

    void fire(const QString &key, Slot &slot);

    int intervalMs;
    QHash<QString, Slot> waiting;
};
