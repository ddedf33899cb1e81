#pragma once

#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "link/smsg.h"
#include "plant/cond.h"
#include "plant/devicechange.h"
#include "plant/nodetype.h"

class Kavix;
class OperatorActions;
class Plant;
class QTimer;
class TickTimer;

// Base of every device of the plant: identity, place in the panels and the
// diagram, the gas-line graph, timed opening and closing, polling and
// liveness, and the requests every kind answers the same way. Views show it
// from its signals; they hold none of its state.
class Device : public QObject
{
    Q_OBJECT

public:
    Device(QString name, QString geometry, NodeType type, QString gasText, double cf,
           QString dispName, QString devNode, QString devChannel, int diagX, int diagY,
           int diagHalfW, int diagHalfH, Kavix *kavix);
    ~Device() override;

    // What a controller takes along a route of SetNewGas, and what it gives.
    struct Route
    {
        bool open = false;
        QString value;
        double flow = 0;
        bool limited = false;
        bool refused = false;
        // The first valve that refused, and its own answer when it has one.
        QString refusedBy;
        QString refusal;
    };

    virtual QString typeName() const { return QStringLiteral("Node"); }
    // Gas reaches this device from a source and passes it.
    bool isFlowing() const;
    virtual bool isOn() const { return stat; }
    // The operator's double click on the diagram.
    virtual void toggle() {}
    virtual QString statText() const { return QString(); }
    // A controller scales the gas that reaches it to the flow it shows.
    virtual bool measuresFlow() const { return false; }
    virtual double displayedFlow() const { return 0; }
    // The smallest flow it takes, in display units (0: any).
    virtual double minimumShownFlow() const { return 0; }
    // Its part of a SetNewGas route.
    virtual void takeRoute(Route &) {}
    // Why a route with this flow may not pass it (empty: it may).
    virtual QString flowRefusal(double) const { return QString(); }
    // Undoes its part of a route that another valve refused.
    virtual void takeBackRoute() {}
    // A new purge magnification from downstream.
    virtual void takePurge(double) {}

    int upstreamIndex(Device *n) const;
    int downstreamIndex(Device *n) const;
    void setTimeToOpen(double minutes);
    void setTimeToClose(double minutes);
    void restartOpenTimer();
    void restartCloseTimer();
    void stopOpenTimer();
    void stopCloseTimer();
    void setPurgeUpstream(double mag);
    bool isMine(const SMsg &msg) const;
    QString nowGasText() const;
    // Asks for the device's state again every ms while linked, the first time
    // offsetMs later than the rest (so a large plant does not ask all at once).
    void setPollInterval(int ms, int offsetMs = 0);
    // False once two polls in a row went unanswered, until an answer comes.
    bool isAnswering() const { return answering; }
    // False from a command the device did not confirm in time (or could not
    // be given) until its reported state matches a command again.
    bool isConfirmed() const { return confirmed; }
    // How long a command may wait for the device's state to confirm it.
    void setConfirmTimeout(int ms) { confirmMs = qMax(1, ms); }
    int confirmTimeout() const { return confirmMs; }
    // What is shown comes from a live link (or there is no link to have).
    bool isShownLive() const { return shownLive; }
    // The device reports its changes to the plant, as the device at `index`.
    void attach(Plant *plant, int index);
    int index() const { return plantIndex; }
    // The service every action of this device goes through.
    OperatorActions *actions();
    // A condition group of this device's own, to be filled by the caller.
    CondGroup &addConditionGroup(bool opening);
    // A condition the device owns, for one of its groups.
    Cond *ownCondition(Device *node, bool flowing);
    // Upstream devices through which gas now flows into this one.
    QList<Device *> feedingUpstream() const;
    // Requests to this channel name reach the device.
    void addChannel(const QString &channel);

    bool stat = true;
    Kavix *kavix = nullptr;
    QStringList kavixChannels;
    QString devNode;
    QString devChannel;
    QString name;
    int gridX = 0;
    int gridY = 0;
    int gridW = 1;
    int gridH = 1;
    NodeType type = Node;
    QString dispName;
    QString gasText;
    QStringList gasList;
    int diagX = 0;
    int diagY = 0;
    int diagHalfW = 0;
    int diagHalfH = 0;
    // Made by PlantGraph only, ordered by diagX.
    QList<Device *> upstream;
    QList<Device *> downstream;
    double cf = 0;
    bool timeToOpenOn = false;
    bool timeToCloseOn = false;
    TickTimer *openTimer = nullptr;
    TickTimer *closeTimer = nullptr;
    QList<CondGroup> condToOpen;
    QList<CondGroup> condToClose;

    // The answers to the requests addressed to one of its channels.
    QString answerSetNewGas(const QStringList &params);
    QString answerSetPurge(const QStringList &params);
    QString answerGetNowGas(const QString &command) const;
    QString answerStat(const QString &command);
    QString answerGetMinFlow();

    // The key under which the lines of its device node reach it (null: none).
    virtual QString lineKey() const { return QString(); }
    // A reply or event of its device node.
    virtual void takeLine(const SMsg &) {}
    // The key of a valve block's lines about one channel.
    static QString channelKey(const QString &node, const QString &channel);

signals:
    void newStat();
    void timeToOpen();
    void timeToClose();
    void timeToOpenTick(int remain_msec);
    void timeToCloseTick(int remain_msec);
    // The device node left two polls in a row unanswered.
    void notAnswering();
    // It answered again after notAnswering().
    void answeringAgain();
    // A command was not confirmed by the device.
    void notConfirmed();
    // Its reported state matches the command again after notConfirmed().
    void confirmedAgain();
    // isShownLive(), isAnswering() or isConfirmed() changed.
    void livenessChanged();
    void channelsChanged();

protected slots:
    virtual void newFromStat() {}

protected:
    // A route is being switched: a controller waits for its own value.
    bool holdingSetPoint = false;

    // Tells the plant (when attached) of a change or a report of the device.
    void report(DeviceChange::What what, double before, double after, double shown = 0);
    // The device node answered one of the device's queries.
    void noteAnswer();
    // The link is up: the device's own first lines.
    virtual void connected0() {}
    // The queries that ask the device node for the device's state.
    virtual void sendStateQueries() {}
    // A poll is about to send them.
    virtual void polled() {}
    // Why the plant does not let this device open now; empty when it may.
    QString openVeto() const;
    // The server could not deliver to the device node.
    virtual void nodeAbsent() {}
    // Before the queries that look for the absent node again: commands that
    // must reach it.
    virtual void resendToAbsent() {}
    void setConfirmed(bool isConfirmed);

private:
    friend class PlantGraph;
    // The valves of the path; false (and nothing left open) at a refusal.
    static bool switchRouteValves(const QList<Device *> &path, Route &route);
    void addUpstream(Device *from);
    void addDownstream(Device *to);

    void connected();
    void linkLost();
    void startPolling();
    void poll();
    void setAnswering(bool isAnswering);
    void takeNotConnected(const QString &node);
    void lookForAbsentNode();
    void setShownLive(bool live);

    bool shownLive = true;
    bool answering = true;
    bool answeredSincePoll = false;
    int unansweredPolls = 0;
    int pollMs = 0;
    int pollOffsetMs = 0;
    QTimer *pollTimer = nullptr;
    bool confirmed = true;
    int confirmMs = 10000;
    // While the device node is known absent, asks for it now and then.
    QTimer *rejoinTimer = nullptr;
    QPointer<Plant> plant;
    // Without a plant (a device built alone), its own.
    OperatorActions *ownActions = nullptr;
    int plantIndex = -1;
    std::vector<std::unique_ptr<Cond>> conditions;
};
