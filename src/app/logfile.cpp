#include "app/logfile.h"

#include <utility>

#include <unistd.h>

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QStringList>

LogFile::~LogFile()
{
    flush();
    if (!pending.isEmpty())
        qWarning().noquote() << QStringLiteral("%1 log line(s) could not be written and are lost")
                                    .arg(pending.size());
}

void LogFile::append(const QString &fileName, const QString &line, const QString &header)
{
    keep(fileName, line, header);
    flush();
}

void LogFile::keep(const QString &fileName, const QString &line, const QString &header)
{
    pending.append(Line{fileName, header, line});
    if (counts[fileName]++ == 0)
        files.append(fileName);
    if (pending.size() > maxPending) {
        const QString oldest = pending.takeFirst().fileName;
        if (--counts[oldest] == 0) {
            counts.remove(oldest);
            files.removeOne(oldest);
        }
        if (dropped++ == 0)
            qWarning().noquote() << QStringLiteral(
                                        "Log lines still unwritten: keeping the newest %1, "
                                        "dropping older ones")
                                        .arg(maxPending);
    }
}

void LogFile::flush()
{
    qsizetype written = 0;
    for (const QString &file : QStringList(files))
        written += writeFile(file);
    if (!pending.isEmpty() || !failing)
        return;
    failing = false;
    qWarning().noquote() << QStringLiteral("Logs writable again: %1 line(s) written, %2 dropped")
                                .arg(written)
                                .arg(dropped);
    dropped = 0;
}

// Writes the kept lines of one file, in order, forgets those written and
// returns how many. The oldest goes alone first: a file that still fails then
// costs one line's write, not all of them.
qsizetype LogFile::writeFile(const QString &fileName)
{
    QFile file(fileName);
    // The header belongs to a file that does not exist yet, readable or not.
    const bool existed = file.exists();
    // Unbuffered: a write that fails must not stay in a buffer of QFile's own,
    // to be retried by resize() and close() behind the cut-back.
    if (!file.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered)) {
        noteFailure(fileName, file.errorString());
        return 0;
    }
    QList<qsizetype> mine;
    for (qsizetype i = 0; i < pending.size(); ++i)
        if (pending.at(i).fileName == fileName)
            mine.append(i);
    const Line &oldest = pending.at(mine.first());
    qsizetype done = 0;
    if (writeText(file, existed ? oldest.text : oldest.header + oldest.text)) {
        QString rest;
        for (qsizetype i = 1; i < mine.size(); ++i)
            rest += pending.at(mine.at(i)).text;
        done = rest.isEmpty() || writeText(file, rest) ? mine.size() : 1;
    }
    if (done < mine.size())
        noteFailure(fileName, file.errorString());
    if (done > 0) {
        QList<Line> kept;
        qsizetype skipped = 0;
        for (Line &line : pending) {
            if (skipped < done && line.fileName == fileName)
                ++skipped;
            else
                kept.append(std::move(line));
        }
        pending = std::move(kept);
    }
    if ((counts[fileName] -= done) == 0) {
        counts.remove(fileName);
        files.removeOne(fileName);
    }
    return done;
}

// All of text or nothing: a write that fails half-way is cut off again, so
// that the next attempt leaves no torn line.
bool LogFile::writeText(QFile &file, const QString &text)
{
    const qint64 size = file.size();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) == bytes.size())
        return true;
    // Through the handle: nothing of the failed write is retried first.
    if (::ftruncate(file.handle(), size) != 0)
        qWarning().noquote()
            << QStringLiteral("Cannot cut %1 back to its last whole line").arg(file.fileName());
    return false;
}

void LogFile::noteFailure(const QString &fileName, const QString &error)
{
    if (failing)
        return;
    failing = true;
    qWarning().noquote() << QStringLiteral("Cannot write %1 (%2): keeping its lines until it can")
                                .arg(fileName, error);
}
