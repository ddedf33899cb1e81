#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// One well-formed data line of a data log.
struct DataLogLine
{
    qint64 seconds = 0;
    // From the trailing time stamp, which alone carries them.
    int milliseconds = 0;
    qint64 msecs() const { return seconds * 1000 + milliseconds; }
    // One per device column of the header.
    QList<double> values;
    // The device columns as written; valid until the next line is read.
    QList<QByteArrayView> texts;
};

// Reads a data log in one pass: the device names from its header line, then
// its data lines. Lines that do not parse are passed over and counted.
class DataLogReader
{
    Q_DECLARE_TR_FUNCTIONS(DataLogReader)

public:
    // False, with errorText(), when the file cannot be read or is no data log.
    bool open(const QString &path);
    // False at the end of the file, or with errorText() when reading failed.
    bool next(DataLogLine &line);

    const QStringList &names() const { return deviceNames; }
    QString errorText() const { return error; }
    qint64 skippedLines() const { return skipped; }
    qint64 dataLines() const { return accepted; }

private:
    bool nextRawLine(QByteArrayView *line);
    bool fill();
    bool parse(QByteArrayView line, DataLogLine &out) const;

    QFile file;
    QString error;
    QStringList deviceNames;
    QByteArray buffer;
    qsizetype start = 0;
    bool atEnd = false;
    bool discarding = false;
    qint64 skipped = 0;
    qint64 accepted = 0;
};
