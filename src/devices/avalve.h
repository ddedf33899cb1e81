#pragma once

#include <QList>
#include <QPointer>

#include "devices/anode.h"
#include "devices/style.h"
#include "plant/actionresult.h"
#include "plant/operatoraction.h"
#include "ui_avalve.h"

class QLineEdit;
class QMessageBox;

// One valve: a channel of a valve block on the server.
class aValve : public aNode, private Ui_aValve
{
    Q_OBJECT

public:
    aValve(QString name, QString geometry, QString gasText, double cf, QString lineName,
           QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW, int diagHalfH,
           Kavix *kavix, QString normallyOnText);

    QString typeName() const override { return QStringLiteral("Valve"); }
    bool isOn() const override { return stat; }
    void toggle() override;
    QString statText() const override;
    aValve *asValve() override { return this; }
    const aValve *asValve() const override { return this; }

    // Last result of an open or close request: false when interlocks refused.
    bool lastActionAllowed() const { return actionAllowed; }
    // Stops an open countdown that runs, enabled or not; true when one ran.
    bool stopTimedOpening();
    void showTimeToOpenField();
    void showTimeToCloseField();

    Style style;
    bool normallyOn = false;
    QList<aValve *> exclusives;

signals:
    void triedToOpenExclusiveValves();

public slots:
    void vOpen(bool f);
    void vOpen() { vOpen(true); }
    void vClose();

private slots:
    void openClose();
    void showStat(bool f);
    void connected0() override;
    void AnsIsOn(const SMsg &msg);
    void EvChangedIsOn(const SMsg &msg);
    void actionTimeToOpen();
    void actionTimeToClose();
    void tickTimeToOpen(int remain_msec);
    void tickTimeToClose(int remain_msec);
    void showBlankTimeToOpen();
    void showBlankTimeToClose();
    void newTimeToOpen();
    void newTimeToClose();

protected:
    void sendStateQueries() override;

private:
    void fitCountdownFields();
    enum class Timed { None, Open, Close };

    bool showChannel(const SMsg &msg);
    void waitForLink(Timed action);
    void carryOutTimed(Timed action);
    void timedAction(Timed action);
    ActionResult operate(OperatorAction::Source source);
    void sendChannel(bool on);
    void showRefusal(const QString &refusal);
    void showCountdown(QLineEdit *field, int remain_msec);
    void showBlankCountdown(QLineEdit *field, int interval);
    static QString countdownText(int remain_msec);
    static double typedMinutes(const QString &text);

    bool actionAllowed = true;
    // A timed action that fell due while there was no link.
    Timed waitingForLink = Timed::None;
    // One box at a time, so refusals that nobody answers do not pile up.
    QPointer<QMessageBox> refusalBox;
};
