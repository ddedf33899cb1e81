#pragma once

#include <functional>

#include <QHash>
#include <QObject>

#include "plant/actionresult.h"
#include "plant/operatoraction.h"
#include "procedures/ramp.h"

class Plant;
class QTimer;
struct AlarmChange;
struct LinkChange;

// Controllers' set points moved linearly to a new value, one ramp per
// controller: every Ramp::stepMs the value of that moment and the exact one
// at the end, each sent through the action service as the plant's own
// action. A new set point of the operator or a client, Stop All (before it
// acts), the link lost or the controller's alarm ends a ramp where it stands.
class RampControl : public QObject
{
    Q_OBJECT

public:
    // Sends a set point (display units); the value that took effect.
    using SetFlow = std::function<double(int controller, double flow)>;
    using Clock = std::function<qint64()>;

    RampControl(Plant *plant, SetFlow setFlow, Clock clock = {}, QObject *parent = nullptr);

    // Journaled as "Ramp [NAME] to VALUE in S s"; 0 s or less sets at once.
    ActionResult start(int controller, double to, double seconds, OperatorAction::Source source);
    void stop(int controller);
    bool isRamping(int controller) const { return ramps.contains(controller); }
    // Sends what fell due; the timer calls it, tests with their own clock too.
    void advance();

signals:
    void rampChanged(int controller);

private:
    void sendStep(int controller, double value);
    void stopAll();
    void alarmChanged(const AlarmChange &change);
    void linkChanged(const LinkChange &change);
    void carriedOut(const OperatorAction &action);
    QString stopAllGuard(const OperatorAction &action);
    QString nameOf(int device) const;

    Plant *plant;
    SetFlow setFlow;
    Clock clock;
    QTimer *ticker;
    QHash<int, Ramp> ramps;
    // A step of a ramp is being sent: its own set point ends nothing.
    bool sending = false;
};
