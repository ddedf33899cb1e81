#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class QTimer;

// Logs a kind of event from one sender at most once per interval; the ones
// left out are counted and the count follows. So a flood of bad lines or
// connections makes a few log lines a second, not one per line.
class LogLimiter : public QObject
{
    Q_OBJECT

public:
    explicit LogLimiter(int intervalMs = 1000, QObject *parent = nullptr);

    // `text` is only made when it is logged.
    void log(const QString &kind, const QString &sender, const std::function<QString()> &text);

private:
    struct Entry
    {
        qint64 loggedAt = 0;
        int leftOut = 0;
        QString sample;
    };

    void reportLeftOut();

    int intervalMs;
    QElapsedTimer clock;
    QHash<QString, Entry> entries;
    QTimer *timer;
};
