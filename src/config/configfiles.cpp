/*
 * Answers questions about paths from the real file system, following links: whether a path names a
 * regular file, which file it is, and its contents as text.
 */
#include "config/configfiles.h"

#include <QFile>
#include <QFileInfo>

ConfigFiles::Kind ConfigFiles::kind(const QString &path) const
{
    const QFileInfo info(path);
    if (!info.exists())
        return Kind::Missing;
    return info.isFile() ? Kind::Regular : Kind::Other;
}

QString ConfigFiles::identity(const QString &path) const
{
    const QFileInfo info(path);
    const QString resolved = info.canonicalFilePath();
    // A path that does not exist has no canonical form, so its absolute path stands in.
    return resolved.isEmpty() ? info.absoluteFilePath() : resolved;
}

std::unique_ptr<QIODevice> ConfigFiles::open(const QString &path) const
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly | QIODevice::Text))
        return nullptr;
    return file;
}
