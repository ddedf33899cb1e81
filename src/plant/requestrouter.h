#pragma once

#include <functional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "link/clientlist.h"

class Device;
class Kavix;
class OperatorActions;
class SMsg;

// A request to the plant: the channel it addresses (empty: the plant's own
// node), its command word and parameters, and who asked.
struct PlantRequest
{
    QString channel;
    QString command;
    QString params;
    QStringList paramList;
    QString from;
    QString fromNode;

    static PlantRequest fromMessage(const SMsg &msg);
    // As a line on the link would give it: parameters split at blanks.
    static PlantRequest make(const QString &channel, const QString &command, const QString &params,
                             const QString &from);
    // "WORD PARAMS" as the journal writes it.
    QString text() const;
    // As the line a client on the link would have sent.
    SMsg toMessage() const;
};

// Takes the requests of other clients and the lines of the device nodes and
// gives each to the device it concerns: a request word to its handler, a
// channel to the devices that carry it, a reply or event to the devices of
// its sender. Requests that change the plant come only from KAVIX_CLIENTS.
class RequestRouter : public QObject
{
    Q_OBJECT

public:
    // `actions` journals the requests that change the plant (none: its own).
    RequestRouter(Kavix *link, OperatorActions *actions, QObject *parent = nullptr);

    // Answers a request to the program's own node at any channel; the
    // answer goes back to the client.
    using NodeHandler = std::function<QString(const SMsg &msg)>;
    void addNodeRequest(const QString &word, bool changesPlant, const NodeHandler &handler);
    // The plant answers Stat and IsBusy to its own node (devices alone do not).
    void setAnswersForPlant(bool answers) { forPlant = answers; }

    // The next device, in the plant's order.
    void addDevice(Device *device);
    // Channels or devices changed: they are looked up afresh.
    void reindex();
    void setClients(const ClientList &list) { clients = list; }
    // Asked before a request that acts on the plant is carried out: the
    // answer that refuses it ("Er:..."), or an empty text.
    using RequestGate = std::function<QString(const SMsg &msg)>;
    void setRequestGate(RequestGate gate) { requestGate = std::move(gate); }

    // The answers of the plant to a request, one per device that carries
    // the channel (none: nobody answers), as a client on the link gets them,
    // the request gate's refusal included, but without the KAVIX_CLIENTS
    // check and the journal, which are the entry's own.
    QStringList answer(const PlantRequest &request);
    // A request on the link: checked, answered, journaled.
    void takeRequest(const SMsg &msg);
    // A reply or event of a device node, for the devices it concerns.
    void takeDeviceLine(const SMsg &msg);

private:
    struct Handler
    {
        const char *word;
        // Only KAVIX_CLIENTS may send it; it is journaled.
        bool changesPlant;
        QString (RequestRouter::*plantWide)(const PlantRequest &);
        QString (*perDevice)(Device *, const PlantRequest &);
    };
    static const Handler handlers[];

    struct NodeRequest
    {
        bool changesPlant = false;
        NodeHandler handle;
    };

    static const Handler *handlerOf(const QString &word);
    static QString deviceLineKey(const SMsg &msg);
    QString plantStat(const PlantRequest &request);
    QString plantIsBusy(const PlantRequest &request);
    QString gateRefusal(const PlantRequest &request) const;
    bool refuses(const SMsg &msg);
    const QList<Device *> &devicesAt(const QString &channel);

    Kavix *link;
    OperatorActions *journal;
    QHash<QString, NodeRequest> nodeRequests;
    bool forPlant = false;
    ClientList clients;
    RequestGate requestGate;
    QList<Device *> devices;
    bool indexed = false;
    QHash<QString, QList<Device *>> byChannel;
    QHash<QString, QList<Device *>> bySender;
};
