#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include "kavixdevices/deviceanswer.h"

// The on/off state of a valve block's channels; every channel starts off.
class ValveBlock
{
public:
    explicit ValveBlock(const QStringList &channels);

    // "IsOn CH", "ChOn CH", "ChOff CH".
    DeviceAnswer handle(const QString &cmd, const QStringList &params);
    // A stuck channel answers but keeps its state.
    void setIgnoring(const QString &channel);
    bool hasChannel(const QString &channel) const { return states.contains(channel); }
    bool isOn(const QString &channel) const { return states.value(channel); }

private:
    QMap<QString, bool> states;
    QSet<QString> ignoring;
};
