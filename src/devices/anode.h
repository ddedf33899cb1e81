#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "devices/cond.h"
#include "link/smsg.h"
#include "plant/devicechange.h"
#include "plant/nodetype.h"

class Kavix;
class LiveOverlay;
class OperatorActions;
class Plant;
class QTimer;
class TickTimer;
class aMFC;
class aValve;

// Base of every device of the plant: identity, place in the panels and the
// diagram, the gas-line graph, timed opening and closing.
class aNode : public QFrame
{
    Q_OBJECT

public:
    aNode(QString name, QString geometry, int type, QString gasText, double cf, QString dispName,
          QString devNode, QString devChannel, int diagX, int diagY, int diagHalfW, int diagHalfH,
          Kavix *kavix);
    ~aNode() override;

    virtual QString typeName() const { return QStringLiteral("Node"); }
    // Gas reaches this device from a source and passes it.
    bool isFlowing() const;
    virtual bool isOn() const { return stat; }
    virtual void toggle() {}
    virtual QString statText() const { return QString(); }
    // The device as what it is, or null.
    virtual aValve *asValve() { return nullptr; }
    virtual const aValve *asValve() const { return nullptr; }
    virtual aMFC *asMfc() { return nullptr; }
    virtual const aMFC *asMfc() const { return nullptr; }

    int upstreamIndex(aNode *n) const;
    int downstreamIndex(aNode *n) const;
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
    // What is shown comes from a live link (or there is no link to have).
    bool isShownLive() const { return shownLive; }
    // The device reports its changes to the plant, as the device at `index`.
    void attach(Plant *plant, int index);
    // The service every action of this device goes through.
    OperatorActions *actions();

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
    int type = Node;
    QString dispName;
    QString gasText;
    QStringList gasList;
    int diagX = 0;
    int diagY = 0;
    int diagHalfW = 0;
    int diagHalfH = 0;
    // Made by PlantGraph only, ordered by diagX.
    QList<aNode *> upstream;
    QList<aNode *> downstream;
    double cf = 0;
    bool timeToOpenOn = false;
    bool timeToCloseOn = false;
    TickTimer *openTimer = nullptr;
    TickTimer *closeTimer = nullptr;
    QList<CondGroup> condToOpen;
    QList<CondGroup> condToClose;

public slots:
    // Answered by the device that carries the addressed channel.
    void AskGetMinFlow(const SMsg &msg);
    void AskIsBusy(const SMsg &msg);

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

private slots:
    virtual void newFromStat() {}
    void connected();
    virtual void connected0() {}
    void AskSetNewGas(const SMsg &msg);
    void AskGetNowGas(const SMsg &msg);
    void AskSetPurge(const SMsg &msg);
    void askStat(const SMsg &msg);

protected:
    // Tells the plant (when attached) of a change or a report of the device.
    void report(DeviceChange::What what, double before, double after, double shown = 0);
    // Upstream devices through which gas now flows into this one.
    QList<aNode *> feedingUpstream() const;
    // The device node answered one of the device's queries.
    void noteAnswer();
    // The queries that ask the device node for the device's state.
    virtual void sendStateQueries() {}
    // A poll is about to send them.
    virtual void polled() {}

private:
    friend class PlantGraph;
    void addUpstream(aNode *from);
    void addDownstream(aNode *to);
    void answer(const SMsg &msg, const QString &text);
    // Answers a request that changes the plant and journals it.
    void answerRequest(const SMsg &msg, const QString &text);

    void linkLost();
    void startPolling();
    void poll();
    void setAnswering(bool isAnswering);
    void setShownLive(bool live);
    void showLiveness();

    bool requestsConnected = false;
    bool shownLive = true;
    bool answering = true;
    bool answeredSincePoll = false;
    int unansweredPolls = 0;
    int pollMs = 0;
    int pollOffsetMs = 0;
    QTimer *pollTimer = nullptr;
    LiveOverlay *overlay = nullptr;
    // Plain nodes outlive the window and its plant.
    QPointer<Plant> plant;
    // Without a plant (a device built alone), its own.
    OperatorActions *ownActions = nullptr;
    int plantIndex = -1;
    // The panel's own tooltip, given back once its values are live again.
    QString ownToolTip;
};
