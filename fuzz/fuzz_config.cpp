// Configuration files with comments, comment blocks and "INCLUDE", loops too.
// The input holds up to four files, a.cfg to d.cfg, separated by lines "%%";
// a.cfg is read. Beside them lie an alias of a.cfg through a symbolic link
// (sub/a.cfg), a directory (dir.cfg) and an empty file (empty.cfg).
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

#include "config/config.h"
#include "config/itemline.h"
#include "fuzzsupport.h"

namespace {

const char *const fileNames[] = {"a.cfg", "b.cfg", "c.cfg", "d.cfg"};

void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file", name);
    file.write(bytes);
}

QStringList keysIn(const QByteArray &bytes)
{
    QStringList keys;
    for (const QString &line : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        QString key;
        takeFirstItem(stripComment(line), key);
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    enterScratchDirectory();
    QDir().mkdir(QStringLiteral("sub"));
    QDir().mkdir(QStringLiteral("dir.cfg"));
    QFile::link(QStringLiteral("../a.cfg"), QStringLiteral("sub/a.cfg"));
    writeFile(QStringLiteral("empty.cfg"), QByteArray());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QByteArrayList files = ("\n" + input).split('\n');
    // Regroup the lines into files at every "%%" line.
    QByteArrayList contents{QByteArray()};
    for (qsizetype i = 1; i < files.size(); ++i) {
        if (files.at(i) == "%%" && contents.size() < 4)
            contents << QByteArray();
        else
            contents.last() += files.at(i) + '\n';
    }
    for (int i = 0; i < 4; ++i)
        writeFile(QLatin1String(fileNames[i]), contents.value(i));

    config.clear();
    require(config.readFile(QStringLiteral("a.cfg")), "the top file opens");

    // value() must agree with the last of valueLines() for every key met.
    const QString missing = QStringLiteral("\x01missing");
    for (const QByteArray &content : std::as_const(contents)) {
        for (const QString &key : keysIn(content)) {
            const QStringList lines = config.valueLines(key);
            if (key.toUpper() == QLatin1String("INCLUDE"))
                require(lines.isEmpty(), "INCLUDE lines are not stored", key);
            QString last;
            if (!lines.isEmpty())
                takeFirstItem(lines.last(), last);
            require(config.value(key, missing) == (lines.isEmpty() ? missing : last),
                    "latest value", key);
        }
    }
    return 0;
}
