/*
 * Parses the challenge, picks the key for it, builds the reply and reads the verdict, in that
 * order.
 */
#include "link/handshake.h"

#include "link/keyfile.h"

Handshake::Handshake(QString nodeName, QStringList keys)
    : name(std::move(nodeName)), keyList(std::move(keys))
{
}

int Handshake::challengeOf(QByteArrayView line)
{
    // Text that is no number yields 0.
    return line.toByteArray().simplified().toInt(nullptr, 10);
}

QString Handshake::keyFor(qint64 challenge) const
{
    return keyForChallenge(keyList, challenge);
}

QByteArray Handshake::answer(const QString &key)
{
    // From here on a verdict is expected.
    current = WaitVerdict;
    return QString(name + QLatin1Char(' ') + key + QLatin1Char('\n')).toLatin1();
}

bool Handshake::admits(QByteArrayView verdict)
{
    // Compares only the beginning, case included.
    return QString::fromUtf8(verdict.toByteArray().simplified()).startsWith(QLatin1String("Ok"));
}
