#include "link/keyfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QFile>

namespace {

// Regular files only: opening a FIFO would wait for a writer, and a device
// such as /dev/zero would read without end. Opened without waiting, then
// looked at, so that nothing can be swapped in between.
bool openRegularFile(QFile &file, const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        qDebug().noquote() << QStringLiteral("Key file is not a regular file : %1").arg(path);
        return false;
    }
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

} // namespace

QStringList readKeyFile(const QString &path, bool *ok)
{
    QStringList keys;
    QFile file;
    const bool opened = openRegularFile(file, path);
    if (ok)
        *ok = opened;
    if (!opened)
        return keys;
    while (!file.atEnd()) {
        const QString key = QString::fromUtf8(file.readLine()).simplified();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

QString keyForChallenge(const QStringList &keys, qint64 challenge)
{
    if (keys.isEmpty())
        return QString();
    const qint64 count = keys.size();
    return keys.at(((challenge % count) + count) % count);
}
