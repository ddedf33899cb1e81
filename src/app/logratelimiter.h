#pragma once

#include <functional>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>

class QTimer;

// Lets a kind of line from one sender through at most once per interval; the
// ones held back are counted, and the count follows in one line. So a node
// that floods the panel makes a few log lines a second, not one per line.
class LogRateLimiter : public QObject
{
    Q_OBJECT

public:
    using Writer = std::function<void(const QString &)>;

    explicit LogRateLimiter(Writer writer, int intervalMs = 1000, QObject *parent = nullptr);
    // The counts still held back are written.
    ~LogRateLimiter() override;

    void log(const QString &kind, const QString &sender, const QString &text);
    // Entries held now, those gone quiet included until the next report.
    qsizetype entryCount() const { return entries.size(); }

private:
    struct Entry
    {
        qint64 loggedAt = 0;
        qint64 heldBack = 0;
        QString sample;
    };

    void reportHeldBack();
    QString countLine(const Entry &entry) const;

    Writer writer;
    int intervalMs;
    QElapsedTimer clock;
    QHash<QString, Entry> entries;
    QTimer *timer;
};
