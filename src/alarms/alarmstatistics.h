#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "alarms/alarmtransition.h"

// The alarm figures the alarm standards ask for, worked out from the
// history: the rate per 10 minutes over the last 24 hours, the averages,
// the sources that alarm most, chattering and standing alarms and the mix
// of priorities.
class AlarmStatistics
{
public:
    struct Count
    {
        QString source;
        int count = 0;
    };
    struct Standing
    {
        QString source;
        QString kind;
        QString text;
        QDateTime since;
    };
    struct Result
    {
        // Start of the first of the 144 ten-minute bars, oldest first.
        QDateTime from;
        QList<int> perTenMinutes;
        double perHour = 0;
        double perDay = 0;
        // Within the last 24 hours.
        int raised = 0;
        int byPriority[3] = {0, 0, 0};
        QList<Count> topSources;
        // The most raises of each within one minute.
        QList<Count> chattering;
        QList<Standing> standing;

        double share(AlarmTransition::Priority priority) const;
    };

    static constexpr qint64 barSeconds = 10 * 60;
    static constexpr int barCount = 24 * 6;
    static constexpr int topCount = 10;
    static constexpr int chatteringRaises = 3;
    static constexpr qint64 chatteringSeconds = 60;
    static constexpr qint64 standingSeconds = 24 * 3600;
    // Per 10 minutes: acceptable up to this, a flood above the other.
    static constexpr int acceptableRate = 1;
    static constexpr int floodRate = 10;
    // Percent of High, Medium and Low the standards aim at.
    static constexpr double targetShare[3] = {5, 15, 80};

    // `transitions` in time order; the averages are taken over the last
    // `days` days, or the time the transitions cover if that is shorter.
    static Result compute(const QList<AlarmTransition> &transitions, const QDateTime &now,
                          int days = 7);

private:
    static QList<Count> topSources(const QList<AlarmTransition> &raised);
    static QList<Count> chattering(const QList<AlarmTransition> &raised);
    static QList<Standing> standing(const QList<AlarmTransition> &transitions,
                                    const QDateTime &now);
};
