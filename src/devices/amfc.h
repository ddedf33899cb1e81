#pragma once

#include "devices/anode.h"
#include "devices/style.h"
#include "ui_mfcc.h"

class QMessageBox;
class QTimer;

// One mass-flow controller, shown in display units, driven in device units.
class aMFC : public aNode, private Ui_MFCC
{
    Q_OBJECT

public:
    aMFC(QString name, QString geometry, QString gasText, double cf, QString dispName,
         QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW, int diagHalfH,
         double minFlowFactorA, double minFlowFactorB, Kavix *kavix);
    ~aMFC() override;

    // After a new set value, the flow is checked against it only once it has had time to follow.
    static constexpr int settlingMs = 5000;

    QString typeName() const override { return QStringLiteral("MFC"); }
    QString statText() const override;
    aMFC *asMfc() override { return this; }
    const aMFC *asMfc() const override { return this; }

    const QString &deviceAddress() const { return address; }
    // msg comes from this controller's address on the server.
    bool isFromDevice(const SMsg &msg) const { return msg.from == address; }
    double mfcToDisp() const;
    double dispToMfc() const;
    void setPurge(double mag);
    double applySetPoint(QString text);
    // The flow the "Floating" field shows, as the number its text reads.
    double displayedFlow() const { return shownFlow; }
    // Shows a reported flow (device units).
    void setFloating(double val);
    bool hasInfoFrame() const;
    void hideInfoFrame();

    Style style;
    QTimer *flowCheckTimer = nullptr;
    bool flowNormal = true;
    bool flowCheckSuspended = false;
    double setSV = 0;
    double mfcSV = 0;
    double mfcPV = 0;
    double minFlow = 0;
    double purgeMag = 1.0;
    QMessageBox *infoBox = nullptr;

signals:
    void newValue();
    // The operator's alarm: set value and flow in display units.
    void flowAbnormal(double setValue, double flow);
    void flowNormalAgain();
    // Operator input that was not applied, and why.
    void inputRefused(const QString &why);

public slots:
    void updateSetPoint();

private slots:
    void connected0() override;
    void AnsGetValue(const SMsg &msg);
    void AnsGetSettingValue(const SMsg &msg);
    void noticedNewValue(const SMsg &msg);
    void noticedNewSettingValue(const SMsg &msg);
    void changeStatDisp();
    void newSettingValue(const SMsg &msg);
    void newFromStat() override;
    void showInfo();
    void newPurge();
    void setNowSetPoint(double val);
    void timeToChkFlow();
    void chkFlow();
    void showShownFlow();
    void operatorSetPoint();

protected:
    void sendStateQueries() override;
    void polled() override;

private:
    void showFlow(double val, double toDisp);
    // Sends the typed set point; false when it was refused.
    bool applyTypedSetPoint();
    void alarmOnFlow(bool normal, bool published);

    // devNode and devChannel as one sender: every reply and event is compared with it.
    const QString address;
    // The field takes a burst's flows once, after the burst: the text waits here.
    QString shownFlowText;
    double shownFlow = 0;
    bool flowFieldDirty = false;
    // The set-point text last applied: a refused one gives way to it.
    QString setPointInForce;
    // Set point of the last updateSetPoint(), display units, as it took effect.
    double appliedSetPoint = 0;
    // The abnormal flow the operator was told of and not yet its end.
    bool flowAlarmed = false;
    // Answers to polls still to come for the set value.
    int pollAnswersDue = 0;
};
