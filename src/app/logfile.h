#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QFile;

// Appends lines to text files, each opened and closed again on every write.
// A line that cannot be written is kept in memory with the file it belongs to
// and written before the next line once that file takes writes again, so that
// a full disk or a file in the way loses no record. Kept lines go out in whole
// lines, as many as there is room for. With rotation on, a file that would
// grow past its limit is moved aside first (NAME.1, NAME.2, ...).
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
    // The same with the line's bytes (UTF-8), for a writer that keeps its line as bytes.
    void appendUtf8(const QString &fileName, const QByteArray &line, const QByteArray &header);
    void keepUtf8(const QString &fileName, const QByteArray &line, const QByteArray &header);
    void flush();
    qsizetype pendingCount() const { return pending.size(); }
    // A file is moved to NAME.1 (NAME.1 to NAME.2, and so on, the oldest of
    // `keep` dropped) before a line would take it past maxBytes; 0 turns
    // rotation off. One line longer than the limit still goes into a new file.
    void setRotation(qint64 maxBytes, int keep);

private:
    struct Line
    {
        QString fileName;
        QByteArray header;
        QByteArray text;
    };

    qsizetype writeFile(const QString &fileName);
    qsizetype writeLines(QFile &file, const QList<qsizetype> &mine, bool fresh);
    bool fits(qint64 size, qint64 bytes) const;
    bool rotate(QFile &file);
    static bool writeText(QFile &file, const QByteArray &bytes);
    void noteFailure(const QString &fileName, const QString &error);

    QList<Line> pending;
    // The files that have kept lines, in order of their oldest one, and how many.
    QStringList files;
    QHash<QString, qsizetype> counts;
    bool failing = false;
    qsizetype dropped = 0;
    qint64 rotateBytes = 0;
    int rotateKeep = 0;
};
