/*
 * Follows a growing log by the byte offset reached and the bytes of a last line still without its
 * end. start() sets up the watch and reads what is there; later each change of the file or its
 * directory leads to readNew(), which reads on from the offset, or starts over when the file has
 * shrunk.
 */
#include "alarms/journalfile.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>

JournalFile::JournalFile(const QString &path, QObject *parent)
    : QObject(parent), path(path), watcher(new QFileSystemWatcher(this))
{
    connect(watcher, &QFileSystemWatcher::fileChanged, this, &JournalFile::readNew);
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &JournalFile::readNew);
}

QList<JournalEntry> JournalFile::start()
{
    watch();
    return readAll();
}

void JournalFile::readNew()
{
    // QFileSystemWatcher drops a file that was removed or replaced, so the path is added again
    // before reading.
    watch();
    const qint64 size = QFileInfo(path).size();
    if (size < offset) {
        emit restarted(readAll());
        return;
    }
    if (size == offset)
        return;
    const QList<JournalEntry> entries = read(offset, false);
    if (!entries.isEmpty())
        emit added(entries);
}

QList<JournalEntry> JournalFile::readAll()
{
    offset = 0;
    partial.clear();
    const qint64 size = QFileInfo(path).size();
    // Of a long log the end, from its first whole line.
    const bool cut = size > maxReadBytes;
    return read(cut ? size - maxReadBytes : 0, cut);
}

QList<JournalEntry> JournalFile::read(qint64 from, bool skipFirstLine)
{
    QList<JournalEntry> entries;
    QFile file(path);
    // offset and partial stay as they are, so a later change tries again from the same place.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(from))
        return entries;
    QByteArray bytes = partial + file.read(maxReadBytes);
    // The bytes in partial were counted by an earlier read and must not count twice.
    offset = from + bytes.size() - partial.size();
    qsizetype start = 0;
    if (skipFirstLine)
        start = bytes.indexOf('\n') + 1;
    // A line still being written waits for its end.
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    // Of "ab\ncd", "ab" becomes an entry and "cd" waits. Bytes are kept, not text, so a UTF-8
    // character split between two reads stays whole.
    partial = bytes.mid(std::max(start, end));
    const QList<QByteArray> lines = bytes.mid(start, std::max(start, end) - start).split('\n');
    for (const QByteArray &line : lines)
        if (!line.isEmpty())
            entries.append(JournalEntry::fromLine(QString::fromUtf8(line)));
    return entries;
}

void JournalFile::watch()
{
    // A file that does not exist yet cannot be watched; its creation shows up through the
    // directory.
    if (QFileInfo::exists(path) && !watcher->files().contains(path))
        watcher->addPath(path);
    const QString dir = QFileInfo(path).absolutePath();
    if (!watcher->directories().contains(dir))
        watcher->addPath(dir);
}
