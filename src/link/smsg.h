#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "link/commandtable.h"

// One line of the server protocol: sender ">" receiver " " command [params].
class SMsg
{
public:
    enum MsgKind { Command = 0, Reply = 1, Event = 2, Unparsed = 3 };

    int parse(const QString &line);
    void lookupCmdId();

    // A number in a line: the double and the verdict of QString::toDouble(),
    // plain decimals ("-12.5", "100") read without it.
    static double number(QStringView text, bool *ok = nullptr);

    QString from;
    QString fromNode;
    QString fromSub;
    QString to;
    QString toNode;
    QString toSub;
    QString cmd;
    QString params;
    QStringList paramList;
    int kind = Unparsed;
    int cmdId = NoCommand;
};

Q_DECLARE_METATYPE(SMsg)
