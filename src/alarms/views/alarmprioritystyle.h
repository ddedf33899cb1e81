#pragma once

#include <QCoreApplication>
#include <QColor>
#include <QIcon>
#include <QString>

#include "alarms/alarmtransition.h"

// How a priority looks wherever alarms are shown: its own colour and, for
// those who cannot tell the colours apart, its own shape and letter.
class AlarmPriorityStyle
{
    Q_DECLARE_TR_FUNCTIONS(AlarmPriorityStyle)

public:
    static QColor colour(AlarmTransition::Priority priority);
    // "H", "M", "L" in the operator's language.
    static QString letter(AlarmTransition::Priority priority);
    static QString name(AlarmTransition::Priority priority);
    // High a triangle, Medium a diamond, Low a circle, each with its letter.
    static QIcon icon(AlarmTransition::Priority priority, int size = 16);
};
