#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QFile;

// Appends lines to text files, each opened and closed again on every write.
// A line that cannot be written is kept in memory with the file it belongs to
// and written before the next line once that file takes writes again, so that
// a full disk or a file in the way loses no record.
class LogFile
{
public:
    // The newest lines kept while a file cannot be written; older ones are dropped.
    static constexpr qsizetype maxPending = 100000;

    LogFile() = default;
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;
    ~LogFile();

    // line ends with "\n"; header (also ending in "\n") goes first into a new file.
    void append(const QString &fileName, const QString &line, const QString &header = QString());
    // As append(), but the line waits for the next flush(): lines that arrive
    // together then cost one open and one write.
    void keep(const QString &fileName, const QString &line, const QString &header = QString());
    void flush();
    qsizetype pendingCount() const { return pending.size(); }

private:
    struct Line
    {
        QString fileName;
        QString header;
        QString text;
    };

    qsizetype writeFile(const QString &fileName);
    static bool writeText(QFile &file, const QString &text);
    void noteFailure(const QString &fileName, const QString &error);

    QList<Line> pending;
    // The files that have kept lines, in order of their oldest one, and how many.
    QStringList files;
    QHash<QString, qsizetype> counts;
    bool failing = false;
    qsizetype dropped = 0;
};
