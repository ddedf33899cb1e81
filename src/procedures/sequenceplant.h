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
    virtual void setFlow(int controller, double flow) = 0;
    // One of a ramp's set points: the ramp is journaled once, not each of them.
    virtual void setRampFlow(int controller, double flow) { setFlow(controller, flow); }
    // As "SetGas" at the channel; false with its answer when it is refused.
    virtual bool setGas(const QString &channel, const QString &gas, double flow,
                        QString *answer) = 0;
    // The controller's set point now, display units: where a ramp starts.
    virtual double setPoint(int controller) const = 0;
    // The controller's last reported present flow, display units.
    virtual double flow(int controller) const = 0;
    virtual qint64 nowMs() const = 0;
};
