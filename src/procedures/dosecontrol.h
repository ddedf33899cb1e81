#pragma once

#include <memory>

#include <QHash>
#include <QList>
#include <QObject>

#include "plant/actionresult.h"
#include "plant/operatoraction.h"
#include "procedures/dose.h"
#include "procedures/plantdriver.h"

class Plant;
class QTimer;
class SequencePlantAdapter;
struct AlarmChange;
struct DeviceChange;
struct LinkChange;

// A fixed amount of gas through a controller: opens the valves that lead its
// gas to it, sets the flow, counts the reported flow until the amount is
// reached, then sets 0 and closes the valves it opened. Stop All (before it
// acts), the link lost, the controller's alarm or a refused valve end it
// early; either way the journal says how much went.
class DoseControl : public QObject
{
    Q_OBJECT

public:
    DoseControl(Plant *plant, PlantDriver driver, double unitFactor, QObject *parent = nullptr);
    ~DoseControl() override;

    // Counted this often, whether the controller reports or not.
    static constexpr int sampleMs = 250;

    // Journaled as "Dose [NAME] AMOUNT at FLOW": the controller's own gas
    // through the valves that lead it there.
    ActionResult start(int controller, double amount, double flow, OperatorAction::Source source);
    // The same along a path that "SetGas" would take: every valve on it
    // opened, every controller on it set, the first one counted.
    ActionResult startOnPath(const QList<int> &path, double amount, double flow,
                             OperatorAction::Source source);
    // Ends it where it stands; the valves close and the flow goes to 0.
    void cutShort(int controller);
    bool isDosing(int controller) const { return doses.contains(controller); }
    double delivered(int controller) const;
    double remaining(int controller) const;
    double amount(int controller) const;

signals:
    // Started, moved on or ended; `line` is the journal's line when it ended.
    void doseChanged(int controller);
    void doseEnded(int controller, const QString &line);

private:
    struct Running
    {
        Dose dose;
        QList<int> opened;
        QList<int> set;
        qint64 deadlineMs = 0;
    };

    bool openPath(const QList<int> &path, double flow, Running &running, QString *why);
    void sample();
    void finish(int controller, bool early);
    void deviceChanged(const DeviceChange &change);
    void alarmChanged(const AlarmChange &change);
    void linkChanged(const LinkChange &change);
    QString stopAllGuard(const OperatorAction &action);
    QString nameOf(int device) const;

    Plant *plant;
    std::unique_ptr<SequencePlantAdapter> adapter;
    double unitFactor;
    QHash<int, Running> doses;
    QTimer *ticker;
};
