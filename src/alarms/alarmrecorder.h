#pragma once

#include <functional>

#include <QList>
#include <QObject>

#include "alarms/alarmpriorities.h"
#include "alarms/alarmtransition.h"

class AlarmHistory;
class Plant;
struct AlarmChange;

// Keeps every change of the plant's alarm list in the alarm history, sends
// the history's own lines to the message log, and leaves the list as it
// stands at the end for the next start.
class AlarmRecorder : public QObject
{
    Q_OBJECT

public:
    AlarmRecorder(Plant *plant, AlarmHistory *history, AlarmPriorities priorities,
                  QObject *parent = nullptr);
    ~AlarmRecorder() override;

    // False for a change that is no step of the alarm (new numbers only).
    static bool transitionOf(const AlarmChange &change, const AlarmPriorities &priorities,
                             AlarmTransition *step);
    // The alarm's text as the message log writes it.
    static QString logText(const AlarmChange &change);
    // The listed alarms, each as its last step.
    const QList<AlarmTransition> &listed() const { return list; }
    // Where the list to keep for the next start comes from, when the alarm
    // list knows more than the changes told (the alarms of the run before).
    void keepListFrom(std::function<QList<AlarmTransition>()> listedNow)
    {
        kept = std::move(listedNow);
    }

private:
    void record(const AlarmChange &change);
    void keepListed(const AlarmChange &change, const AlarmTransition &step);

    AlarmHistory *history;
    AlarmPriorities priorities;
    QList<AlarmTransition> list;
    std::function<QList<AlarmTransition>()> kept;
};
