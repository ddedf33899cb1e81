// Configuration files with comments, comment blocks and "INCLUDE", loops too.
// The input holds up to four files, a.cfg to d.cfg, separated by lines "%%";
// a.cfg is read. Beside them lie an alias of a.cfg as through a symbolic
// link (sub/a.cfg), a directory (dir.cfg) and an empty file (empty.cfg). The
// files are kept in memory and handed to the reader through ConfigFiles, so
// an input costs no file-system call.
#include <cstddef>
#include <cstdint>
#include <memory>

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QSet>
#include <QStringList>

#include "config/config.h"
#include "config/configfiles.h"
#include "config/itemline.h"
#include "fuzzsupport.h"

namespace {

const char *const fileNames[] = {"a.cfg", "b.cfg", "c.cfg", "d.cfg"};

// The four files and their neighbours, by their cleaned names.
class MemoryFiles : public ConfigFiles
{
public:
    QHash<QString, QByteArray> contents;

    Kind kind(const QString &path) const override
    {
        const QString name = identity(path);
        if (name == QLatin1String("dir.cfg"))
            return Kind::Other;
        return contents.contains(name) ? Kind::Regular : Kind::Missing;
    }
    QString identity(const QString &path) const override
    {
        const QString name = QDir::cleanPath(path);
        return name == QLatin1String("sub/a.cfg") ? QStringLiteral("a.cfg") : name;
    }
    std::unique_ptr<QIODevice> open(const QString &path) const override
    {
        const auto found = contents.constFind(identity(path));
        if (found == contents.cend())
            return nullptr;
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(*found);
        buffer->open(QIODevice::ReadOnly | QIODevice::Text);
        return buffer;
    }
};

MemoryFiles files;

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
    files.contents.insert(QStringLiteral("empty.cfg"), QByteArray());
    config.setFiles(&files);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QByteArrayList lines = input.split('\n');
    // Regroup the lines into files at every "%%" line.
    QByteArrayList contents{QByteArray()};
    for (const QByteArray &line : lines) {
        if (line == "%%" && contents.size() < 4)
            contents << QByteArray();
        else
            contents.last() += line + '\n';
    }
    for (int i = 0; i < 4; ++i)
        files.contents.insert(QLatin1String(fileNames[i]), contents.value(i));

    config.clear();
    require(config.readFile(QStringLiteral("a.cfg")), "the top file opens");

    // value() must agree with the last of valueLines() for every key met.
    const QString missing = QStringLiteral("\x01missing");
    QSet<QString> checked;
    for (const QByteArray &content : std::as_const(contents)) {
        for (const QString &key : keysIn(content)) {
            if (checked.contains(key))
                continue;
            checked.insert(key);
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
