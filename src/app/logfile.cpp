#include "app/logfile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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
    keepUtf8(fileName, line.toUtf8(), header.toUtf8());
}

void LogFile::appendUtf8(const QString &fileName, const QByteArray &line, const QByteArray &header)
{
    keepUtf8(fileName, line, header);
    flush();
}

void LogFile::keepUtf8(const QString &fileName, const QByteArray &line, const QByteArray &header)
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

void LogFile::setRotation(qint64 maxBytes, int keep)
{
    rotateBytes = qMax<qint64>(0, maxBytes);
    rotateKeep = qMax(0, keep);
}

namespace {

// Unbuffered: a write that fails must not stay in a buffer of QFile's own,
// to be retried by resize() and close() behind the cut-back.
bool openForAppend(QFile &file)
{
    return file.open(QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered);
}

// Over an older file of that name, as one step; a missing source is no fault.
bool renameOver(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0 ||
           errno == ENOENT;
}

} // namespace

// Writes the kept lines of one file, in order, forgets those written and
// returns how many.
qsizetype LogFile::writeFile(const QString &fileName)
{
    QFile file(fileName);
    // The header belongs to a file that does not exist yet, readable or not.
    const bool existed = file.exists();
    if (!openForAppend(file)) {
        noteFailure(fileName, file.errorString());
        return 0;
    }
    QList<qsizetype> mine;
    for (qsizetype i = 0; i < pending.size(); ++i)
        if (pending.at(i).fileName == fileName)
            mine.append(i);
    const qsizetype done = writeLines(file, mine, !existed);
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

// The oldest line goes alone first: a file that still fails then costs one
// line's write, not all of them. The others go together, up to the rotation
// limit; where they do not all fit in the space left, one by one as far as
// they fit, so that a partly freed disk still drains the backlog.
qsizetype LogFile::writeLines(QFile &file, const QList<qsizetype> &mine, bool fresh)
{
    const auto bytes = [&](qsizetype k) {
        const Line &line = pending.at(mine.at(k));
        return fresh ? line.header + line.text : line.text;
    };
    qsizetype done = 0;
    while (done < mine.size()) {
        QByteArray chunk = bytes(done);
        qint64 size = file.size();
        if (!fits(size, chunk.size())) {
            if (!rotate(file))
                return done;
            fresh = true;
            size = 0;
            chunk = bytes(done);
        }
        qsizetype end = done + 1;
        for (; done > 0 && end < mine.size(); ++end) {
            const QByteArray &next = pending.at(mine.at(end)).text;
            if (!fits(size, chunk.size() + next.size()))
                break;
            chunk += next;
        }
        if (writeText(file, chunk)) {
            done = end;
            fresh = false;
            continue;
        }
        if (end - done == 1)
            return done;
        for (; done < end; ++done, fresh = false)
            if (!writeText(file, bytes(done)))
                return done;
    }
    return done;
}

// A file that holds something moves aside before a line would take it past
// the limit.
bool LogFile::fits(qint64 size, qint64 bytes) const
{
    return rotateBytes <= 0 || size == 0 || size + bytes <= rotateBytes;
}

bool LogFile::rotate(QFile &file)
{
    const QString name = file.fileName();
    file.close();
    const auto aside = [&](int k) { return name + QLatin1Char('.') + QString::number(k); };
    bool moved = true;
    for (int k = rotateKeep - 1; k >= 1 && moved; --k)
        moved = renameOver(aside(k), aside(k + 1));
    moved = moved && (rotateKeep > 0 ? renameOver(name, aside(1)) : QFile::remove(name));
    if (!moved && !failing)
        qWarning().noquote() << QStringLiteral("Cannot move %1 aside: %2")
                                    .arg(name, QString::fromLocal8Bit(std::strerror(errno)));
    return moved && openForAppend(file);
}

// All of bytes or nothing: a write that fails half-way is cut off again, so
// that the next attempt leaves no torn line.
bool LogFile::writeText(QFile &file, const QByteArray &bytes)
{
    const qint64 size = file.size();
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
