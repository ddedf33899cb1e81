#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

// A node's side of the server's authentication: the server speaks first with
// a challenge line, the node answers with its name and the key at the
// challenge's place in its key list, and the server's next line is its verdict.
class Handshake
{
public:
    enum Step { WaitChallenge = 0, WaitVerdict = 1, Done = 2 };

    Handshake(QString nodeName, QStringList keys);

    Step step() const { return current; }
    void restart() { current = WaitChallenge; }
    const QString &nodeName() const { return name; }
    const QStringList &keys() const { return keyList; }

    // A line that is not a decimal number of int range gives 0.
    static int challengeOf(QByteArrayView line);
    QString keyFor(qint64 challenge) const;
    // The answer line with its line feed, in Latin-1 as the server compares it;
    // the verdict is awaited from now on.
    QByteArray answer(const QString &key);
    void verdictTaken() { current = Done; }
    // The stand-in server's verdict begins "Ok" when it lets the node in.
    static bool admits(QByteArrayView verdict);

private:
    QString name;
    QStringList keyList;
    Step current = WaitChallenge;
};
