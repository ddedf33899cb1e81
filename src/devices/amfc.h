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

    QString typeName() const override { return QStringLiteral("MFC"); }
    QString statText() override;

    QString deviceAddress() const;
    // msg comes from this controller's address on the server.
    bool isFromDevice(const SMsg &msg) const;
    double mfcToDisp();
    double dispToMfc();
    void setPurge(double mag);
    double applySetPoint(QString text);
    double displayedFlow() const;
    // The text of the "Floating" field that displayedFlow() reads.
    QString displayedFlowText() const;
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
    void setFloating(double val);
    void setNowSetPoint(double val);
    void timeToChkFlow();
    void chkFlow();
    void showHeldFlow();
    void operatorSetPoint();

private:
    // A value's text in general format, kept until the value changes: every
    // status request asks for both, most often unchanged.
    struct GeneralText
    {
        double value = 0;
        bool valid = false;
        QString text;
    };
    static const QString &generalText(double value, GeneralText &kept);

    void showFlow(double val, double toDisp);
    // Sends the typed set point; false when it was refused.
    bool applyTypedSetPoint();
    void alarmOnFlow(bool normal, bool published);

    // While the link dispatches a burst of lines, the field takes only the
    // last flow of it: nothing is painted before the burst is handled.
    QString heldFlow;
    bool flowHeld = false;
    // The set-point text last applied: a refused one gives way to it.
    QString setPointInForce;
    GeneralText setValueText;
    GeneralText flowValueText;
    // Set point of the last updateSetPoint(), display units, as it took effect.
    double appliedSetPoint = 0;
    // The abnormal flow the operator was told of and not yet its end.
    bool flowAlarmed = false;
};
