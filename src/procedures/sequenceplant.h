#pragma once

#include <QString>

// What a running sequence needs of the plant, devices by their position in
// the plant description. The panel fills it from its one path for
// operator actions and the plant's reported state; tests fill it by hand.
class SequencePlant
{
public:
    virtual ~SequencePlant() = default;
    // False, with the reason, when the valve refuses.
    virtual bool openValve(int valve, QString *refusal) = 0;
    virtual bool closeValve(int valve, QString *refusal) = 0;
    // False, with the reason, when the set point was not sent.
    virtual bool setFlow(int controller, double flow, QString *refusal) = 0;
    // A ramp begins: the operator's action "Ramp [NAME] to VALUE in S s";
    // false with the reason when it is refused.
    virtual bool beginRamp(int controller, double to, double seconds, QString *refusal) = 0;
    // One of a ramp's set points: the ramp is journaled once, not each of them.
    virtual bool setRampFlow(int controller, double flow, QString *refusal)
    {
        return setFlow(controller, flow, refusal);
    }
    // As "SetGas" at the channel; false with its answer when it is refused.
    virtual bool setGas(const QString &channel, const QString &gas, double flow,
                        QString *answer) = 0;
    // The controller's set point now, display units: where a ramp starts.
    virtual double setPoint(int controller) const = 0;
    // The controller's last reported present flow, display units.
    virtual double flow(int controller) const = 0;
    virtual qint64 nowMs() const = 0;
};
