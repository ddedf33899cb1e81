#include "link/keyfile.h"

#include <QFile>

QStringList readKeyFile(const QString &path, bool *ok)
{
    QStringList keys;
    QFile file(path);
    const bool opened = file.open(QIODevice::ReadOnly);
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
