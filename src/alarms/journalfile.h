#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include "alarms/journalentry.h"

class QFileSystemWatcher;

// The message log as it grows: read once (its last 16 MiB at most), then
// followed line by line while the file is written by this or another process.
class JournalFile : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxReadBytes = 16 << 20;

    explicit JournalFile(const QString &path = QStringLiteral("log.log"),
                         QObject *parent = nullptr);

    // What the file holds now; then follows it.
    QList<JournalEntry> start();

public slots:
    void readNew();

signals:
    void added(const QList<JournalEntry> &entries);
    // The file became shorter or another one: these are all it holds now.
    void restarted(const QList<JournalEntry> &entries);

private:
    QList<JournalEntry> readAll();
    QList<JournalEntry> read(qint64 from, bool skipFirstLine);
    void watch();

    QString path;
    qint64 offset = 0;
    QByteArray partial;
    QFileSystemWatcher *watcher;
};
