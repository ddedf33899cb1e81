#pragma once

#include <functional>

#include "plant/actionresult.h"
#include "plant/operatoraction.h"
#include "procedures/plantdriver.h"
#include "procedures/sequenceplant.h"

class Plant;

// A running sequence's hold on the plant: every step's action goes through
// the plant's action service (link gate, guards, journal) and is carried out
// by the driver; set points and flows are read from the plant's state.
class SequencePlantAdapter : public SequencePlant
{
public:
    using Clock = std::function<qint64()>;

    // The clock gives milliseconds; by default a steady one.
    SequencePlantAdapter(Plant *plant, PlantDriver driver, Clock clock = {});

    // Whose actions these are: the panel's, or a client's request.
    void setSource(OperatorAction::Source from) { source = from; }

    bool openValve(int valve, QString *refusal) override;
    bool closeValve(int valve, QString *refusal) override;
    bool beginRamp(int controller, double to, double seconds, QString *refusal) override;
    bool setFlow(int controller, double flow, QString *refusal) override;
    bool setRampFlow(int controller, double flow, QString *refusal) override;
    bool setGas(const QString &channel, const QString &gas, double flow, QString *answer) override;
    double setPoint(int controller) const override;
    double flow(int controller) const override;
    qint64 nowMs() const override;

private:
    ActionResult act(const OperatorAction &action, const std::function<ActionResult()> &carryOut);
    bool switchValve(int valve, bool open, QString *refusal);
    bool sendFlow(int controller, double flow, OperatorAction::Source from, QString *refusal);
    QString nameOf(int device) const;

    Plant *plant;
    PlantDriver driver;
    Clock clock;
    OperatorAction::Source source = OperatorAction::Panel;
};
