#pragma once

#include <QString>

#include "plant/device.h"

class QTimer;

// One mass-flow controller, shown in display units, driven in device units.
class ControllerDevice : public Device
{
    Q_OBJECT

public:
    ControllerDevice(QString name, QString geometry, QString gasText, double cf, QString dispName,
                     QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW,
                     int diagHalfH, double minFlowFactorA, double minFlowFactorB, Kavix *kavix);

    // After a new set value, the flow is checked against it only once it has had time to follow.
    static constexpr int settlingMs = 5000;

    QString typeName() const override { return QStringLiteral("MFC"); }
    QString statText() const override;
    bool measuresFlow() const override { return true; }
    // The flow the "Floating" field shows, as the number its text reads.
    double displayedFlow() const override { return shownFlow; }
    double minimumShownFlow() const override { return minFlow * mfcToDisp(); }
    void takeRoute(Route &route) override;
    void takePurge(double mag) override;
    QString lineKey() const override { return address; }
    void takeLine(const SMsg &msg) override;

    const QString &deviceAddress() const { return address; }
    // msg comes from this controller's address on the server.
    bool isFromDevice(const SMsg &msg) const { return msg.from == address; }
    double mfcToDisp() const;
    double dispToMfc() const;
    void setPurge(double mag);
    // Applies a set point as typed (display units) and returns the one that
    // took effect, as setPointText() reads.
    double applySetPoint(QString text);
    // The operator's set point: through the operator actions, journaled.
    void operatorSetPoint(const QString &typed);
    // The operator's purge magnification as typed.
    void operatorPurge(const QString &typed);
    // Shows a reported flow (device units).
    void setFloating(double val);

    // The set point in force as the panel shows it.
    const QString &setPointText() const { return setPointInForce; }
    // The reported set value and flow in display units, as the panel shows them.
    const QString &setValueText() const { return shownSetValueText; }
    const QString &flowText() const { return shownFlowText; }

    QTimer *flowCheckTimer = nullptr;
    bool flowNormal = true;
    bool flowCheckSuspended = false;
    double setSV = 0;
    double mfcSV = 0;
    double mfcPV = 0;
    // MAX_FLOW, in display units (0: what its factors allow).
    double maxFlow = 0;
    // The largest set point it takes, in display units.
    double fullScale() const;
    QString flowRefusal(double flow) const override;
    double minFlow = 0;
    double purgeMag = 1.0;
    // A "DUMMY" line: a place in the plant with nothing to show or tell.
    bool dummy = false;

signals:
    void newValue();
    // The operator's alarm: set value and flow in display units.
    void flowAbnormal(double setValue, double flow);
    void flowNormalAgain();
    // Operator input that was not applied, and why.
    void inputRefused(const QString &why);
    // setPointText() or the purge magnification is to be shown again (also unchanged).
    void setPointShown();
    void purgeShown();

public slots:
    void updateSetPoint();

protected:
    void connected0() override;
    void sendStateQueries() override;
    void polled() override;

private slots:
    // The settling time is over.
    void timeToChkFlow();

private:
    void AnsGetValue(const SMsg &msg);
    void AnsGetSettingValue(const SMsg &msg);
    void noticedNewValue(const SMsg &msg);
    void noticedNewSettingValue(const SMsg &msg);
    void newSettingValue(const SMsg &msg);
    void newFromStat() override;
    void setNowSetPoint(double val);
    void chkFlow();
    void showFlow(double val, double toDisp);
    // Sends a set point as typed; false when it was refused.
    bool applyTypedSetPoint(const QString &typed);
    // The one way a set value reaches the controller (device units, purge applied).
    void sendSetValue(double value);
    void showSetPoint(const QString &text);
    void alarmOnFlow(bool normal, bool published);

    // devNode and devChannel as one sender: every reply and event is compared with it.
    const QString address;
    QString shownFlowText;
    double shownFlow = 0;
    QString shownSetValueText;
    // The set-point text last applied: a refused one gives way to it.
    QString setPointInForce;
    // Set point of the last updateSetPoint(), display units, as it took effect.
    double appliedSetPoint = 0;
    // The abnormal flow the operator was told of and not yet its end.
    bool flowAlarmed = false;
    // Answers to polls still to come for the set value.
    int pollAnswersDue = 0;
};
