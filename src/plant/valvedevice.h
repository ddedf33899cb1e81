#pragma once

#include <QList>

#include "plant/actionresult.h"
#include "plant/device.h"
#include "plant/operatoraction.h"

// One valve: a channel of a valve block on the server.
class ValveDevice : public Device
{
    Q_OBJECT

public:
    ValveDevice(QString name, QString geometry, QString gasText, double cf, QString lineName,
                QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW,
                int diagHalfH, Kavix *kavix, QString normallyOnText);

    QString typeName() const override { return QStringLiteral("Valve"); }
    bool isOn() const override { return stat; }
    void toggle() override;
    QString statText() const override;
    void takeRoute(Route &route) override;
    void takeBackRoute() override;
    QString lineKey() const override { return channelKey(devNode, devChannel); }
    void takeLine(const SMsg &msg) override;

    // The operator's open or close, from the panel or the diagram.
    ActionResult operate(OperatorAction::Source source);
    // Last result of an open or close request: false when interlocks refused.
    bool lastActionAllowed() const { return actionAllowed; }
    // Stops an open countdown that runs, enabled or not; true when one ran.
    bool stopTimedOpening();
    // "12:30", "2.5" or "3" minutes as the operator types them.
    static double typedMinutes(const QString &text);

    // The line name the valve shows after its gas.
    QString lineName;
    bool normallyOn = false;
    QList<ValveDevice *> exclusives;

signals:
    void triedToOpenExclusiveValves();
    // The interlocks refused an open or close; the text says which groups failed.
    void refused(const QString &refusal);
    // A countdown field shows ms: running (counting or waiting for the link) or at
    // rest; ms < 0 at rest: the timer is off.
    void countdown(bool opening, int ms, bool running);

public slots:
    void vOpen(bool f);
    void vOpen() { vOpen(true); }
    void vClose();

protected:
    void connected0() override;
    void sendStateQueries() override;
    void nodeAbsent() override;
    void resendToAbsent() override;

private:
    enum class Timed { None, Open, Close };

    void AnsIsOn(const SMsg &msg);
    void EvChangedIsOn(const SMsg &msg);
    bool showChannel(const SMsg &msg);
    void showStat(bool f);
    void waitForLink(Timed action);
    void carryOutTimed(Timed action);
    void timedAction(Timed action);
    // The one way a command reaches the valve block.
    void sendChannel(bool on);
    void confirmTimeStep();
    void takeConfirmation(bool channelOn);
    void showBlankTimeToOpen();
    void showBlankTimeToClose();

    bool actionAllowed = true;
    // Why the plant refused the last opening before its interlocks were asked.
    QString vetoed;
    // A timed action that fell due while there was no link.
    Timed waitingForLink = Timed::None;
    // The last command sent, as the channel's state it asks for.
    bool commandedOn = false;
    bool commandSent = false;
    bool awaitingConfirmation = false;
    // Half-way the device is asked for its state, for a channel that was
    // already so and so sends no change; at the end the command is not confirmed.
    bool confirmHalfWay = false;
    QTimer *confirmTimer = nullptr;
    // A timed action's command is sent again until the device confirms it.
    bool sendingTimed = false;
    bool retryUntilConfirmed = false;
};
