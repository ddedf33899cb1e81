#pragma once

#include <QList>
#include <QString>

#include "plant/cond.h"

class Device;

QString describeDevice(Device *n);
QString groupLogText(const CondGroup &g);
QString groupText(const CondGroup &g);
// True when any group holds (or there is none); logs every group evaluated.
bool interlocksAllow(const QString &valveName, const QList<CondGroup> &groups, bool opening,
                     QString &refusal);
