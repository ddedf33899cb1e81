#include "app/logfile.h"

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
    flush();
}

void LogFile::flush()
{
    qsizetype written = 0;
    for (const QString &file : QStringList(files)) {
        const qsizetype count = counts.value(file);
        if (writeFile(file))
            written += count;
    }
    if (!pending.isEmpty() || !failing)
        return;
    failing = false;
    qWarning().noquote() << QStringLiteral("Logs writable again: %1 line(s) written, %2 dropped")
                                .arg(written)
                                .arg(dropped);
    dropped = 0;
}

// Writes every kept line of one file, in order, and forgets them; keeps them
// all and leaves the file as it was when any part fails.
bool LogFile::writeFile(const QString &fileName)
{
    QFile file(fileName);
    // The header belongs to a file that does not exist yet, readable or not.
    const bool existed = file.open(QIODevice::ReadOnly | QIODevice::Text);
    file.close();
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        noteFailure(fileName, file.errorString());
        return false;
    }
    QString text;
    QList<Line> others;
    for (const Line &line : std::as_const(pending)) {
        if (line.fileName != fileName) {
            others.append(line);
            continue;
        }
        if (!existed && text.isEmpty())
            text = line.header;
        text += line.text;
    }
    const qint64 size = file.size();
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString error = file.errorString();
        // No torn line: the next attempt writes the whole lines again.
        file.resize(size);
        noteFailure(fileName, error);
        return false;
    }
    pending = others;
    counts.remove(fileName);
    files.removeOne(fileName);
    return true;
}

void LogFile::noteFailure(const QString &fileName, const QString &error)
{
    if (failing)
        return;
    failing = true;
    qWarning().noquote() << QStringLiteral("Cannot write %1 (%2): keeping its lines until it can")
                                .arg(fileName, error);
}
