#pragma once

#include <QObject>
#include <QString>

#include "app/logfile.h"

class LogRateLimiter;

// Where the message log's lines go: a file (by default "log.log" in the
// working directory), and every line also to lineWritten(), so that a test
// can read the lines without the file, or swap in a log without one.
class MessageLog : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 defaultMaxBytes = 100 * 1024 * 1024;
    static constexpr int defaultKeep = 5;

    // An empty fileName writes no file.
    explicit MessageLog(const QString &fileName = QStringLiteral("log.log"),
                        QObject *parent = nullptr);
    ~MessageLog() override;

    // Past maxBytes the file moves to NAME.1, keeping `keep` older files.
    void setRotation(qint64 maxBytes, int keep);
    void setRateInterval(int intervalMs);

    // One time-stamped line; control characters are written as "\xNN", so
    // that a line is one line and holds nothing a terminal would act on.
    void write(const QString &text);
    // As write(), at most once a second for a kind of line and a sender;
    // the lines held back are counted in a line that follows.
    void writeLimited(const QString &kind, const QString &sender, const QString &text);

    static QString escapeControls(const QString &text);

signals:
    // The line as written, without its line end.
    void lineWritten(const QString &line);

private:
    QString fileName;
    LogFile file;
    LogRateLimiter *limiter = nullptr;
};
