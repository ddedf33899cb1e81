/*
 * Finds who answers a request by looking up its word, then its channel. A word registered through
 * addNodeRequest wins over the fixed handler table, and only words from that table reach the
 * devices. Traffic on the link enters through takeRequest and takeDeviceLine, which reply or pass
 * the line on, while answer returns the texts to its caller instead. Both device lookups use
 * hashes built from the device list, and clearing the indexed flag makes the next lookup rebuild
 * them.
 */
#include "plant/requestrouter.h"

#include <QStringBuilder>

#include "app/logmessage.h"
#include "link/kavix.h"
#include "link/smsg.h"
#include "plant/device.h"
#include "plant/operatoractions.h"

// The request words and their handlers: a new request is one row and one handler.
const RequestRouter::Handler RequestRouter::handlers[] = {
    {"SetNewGas", true, nullptr,
     [](Device *d, const PlantRequest &r) { return d->answerSetNewGas(r.paramList); }},
    {"SetGas", true, nullptr,
     [](Device *d, const PlantRequest &r) { return d->answerSetNewGas(r.paramList); }},
    {"SetPurge", true, nullptr,
     [](Device *d, const PlantRequest &r) { return d->answerSetPurge(r.paramList); }},
    {"GetMinFlow", false, nullptr,
     [](Device *d, const PlantRequest &) { return d->answerGetMinFlow(); }},
    {"GetNowGas", false, nullptr,
     [](Device *d, const PlantRequest &r) { return d->answerGetNowGas(r.command); }},
    {"GetGas", false, nullptr,
     [](Device *d, const PlantRequest &r) { return d->answerGetNowGas(r.command); }},
    {"Stat", false, &RequestRouter::plantStat,
     [](Device *d, const PlantRequest &r) { return d->answerStat(r.command); }},
    {"IsBusy", false, &RequestRouter::plantIsBusy,
     [](Device *, const PlantRequest &) { return QStringLiteral("@IsBusy 0"); }},
};

PlantRequest PlantRequest::fromMessage(const SMsg &msg)
{
    // The values fill the fields by position, so a new order of fields in PlantRequest has to be
    // repeated here.
    return {msg.toSub, msg.cmd, msg.params, msg.paramList, msg.from, msg.fromNode};
}

PlantRequest PlantRequest::make(const QString &channel, const QString &command,
                                const QString &params, const QString &from)
{
    PlantRequest request;
    request.channel = channel;
    request.command = command;
    // Runs of blanks shrink to one, so "  3   5 " becomes "3 5" and splits into two words with no
    // empty one between them.
    request.params = params.simplified();
    // Splitting an empty text would give a list of one empty word; a request without parameters
    // keeps an empty list.
    if (!request.params.isEmpty())
        request.paramList = request.params.split(QLatin1Char(' '));
    request.from = from;
    request.fromNode = from.section(QLatin1Char('.'), 0, 0);
    return request;
}

SMsg PlantRequest::toMessage() const
{
    SMsg msg;
    msg.kind = SMsg::Command;
    msg.from = from;
    msg.fromNode = fromNode;
    msg.toSub = channel;
    msg.cmd = command;
    msg.params = params;
    msg.paramList = paramList;
    msg.lookupCmdId();
    return msg;
}

QString PlantRequest::text() const
{
    return params.isEmpty() ? command : command + QLatin1Char(' ') + params;
}

RequestRouter::RequestRouter(Kavix *link, OperatorActions *actions, QObject *parent)
    : QObject(parent), link(link), journal(actions)
{
    if (!journal)
        journal = new OperatorActions(link, this);
    // Without a link nothing arrives by signal, but answer still works because it never touches
    // the link. takeRequest replies through it and needs one.
    if (!link)
        return;
    for (auto signal :
         {&Kavix::AskSetNewGas, &Kavix::AskSetPurge, &Kavix::AskGetMinFlow, &Kavix::AskGetNowGas,
          &Kavix::askStat, &Kavix::AskIsBusy, &Kavix::askGetAlarms, &Kavix::askAckAlarm,
          &Kavix::askGetSensors, &Kavix::askResetTrip, &Kavix::askProcedure})
        connect(link, signal, this, &RequestRouter::takeRequest);
    for (auto signal :
         {&Kavix::AnsIsOn, &Kavix::EvChangedIsOn, &Kavix::AnsGetValue, &Kavix::AnsGetSettingValue,
          &Kavix::EvChangedValue, &Kavix::EvChangedSettingValue})
        connect(link, signal, this, &RequestRouter::takeDeviceLine);
    // Every connection: what was built meanwhile is found.
    connect(link, &Kavix::ready, this, &RequestRouter::reindex);
}

void RequestRouter::addNodeRequest(const QString &word, bool changesPlant,
                                   const NodeHandler &handler)
{
    // A second registration of the same word replaces the first, and a word that is also in the
    // handler table hides that row.
    nodeRequests.insert(word, NodeRequest{changesPlant, handler});
}

// Adding a device only marks the index stale, so a whole plant can be added in a row and is
// indexed once. The order of the calls is the order of the answers.
void RequestRouter::addDevice(Device *device)
{
    devices << device;
    indexed = false;
    connect(device, &Device::channelsChanged, this, [this] { indexed = false; });
}

void RequestRouter::reindex()
{
    byChannel.clear();
    bySender.clear();
    for (Device *device : std::as_const(devices)) {
        for (const QString &channel : std::as_const(device->kavixChannels)) {
            QList<Device *> &carriers = byChannel[channel];
            // A channel named twice for one device is still answered once.
            if (!carriers.contains(device))
                carriers << device;
        }
        // A null key, not merely an empty one, keeps the device out of the lookup by sender.
        const QString key = device->lineKey();
        if (!key.isNull())
            bySender[key] << device;
    }
    indexed = true;
}

// The reference points into the hash and lasts only until the next reindex, so the callers copy
// the list before they run handlers. An unknown channel gives the shared empty list and adds no
// entry.
const QList<Device *> &RequestRouter::devicesAt(const QString &channel)
{
    if (!indexed)
        reindex();
    static const QList<Device *> none;
    const auto found = byChannel.constFind(channel);
    return found == byChannel.constEnd() ? none : found.value();
}

const RequestRouter::Handler *RequestRouter::handlerOf(const QString &word)
{
    for (const Handler &handler : handlers)
        if (word == QLatin1String(handler.word))
            return &handler;
    return nullptr;
}

// A registered word gives exactly one text, even an empty one. An unknown word gives an empty
// list, and a refusal by the gate is the single answer, however many devices carry the channel.
QStringList RequestRouter::answer(const PlantRequest &request)
{
    const auto own = nodeRequests.constFind(request.command);
    if (own != nodeRequests.constEnd()) {
        const QString refusal = own->changesPlant ? gateRefusal(request) : QString();
        return {refusal.isEmpty() ? own->handle(request.toMessage()) : refusal};
    }
    const Handler *handler = handlerOf(request.command);
    if (!handler)
        return {};
    if (const QString refusal = handler->changesPlant ? gateRefusal(request) : QString();
        !refusal.isEmpty())
        return {refusal};
    if (request.channel.isEmpty())
        return handler->plantWide && forPlant ? QStringList{(this->*handler->plantWide)(request)}
                                              : QStringList();
    QStringList answers;
    // A handler may change what the devices carry; the list is its own.
    const QList<Device *> carriers = devicesAt(request.channel);
    for (Device *device : carriers)
        answers << handler->perDevice(device, request);
    return answers;
}

// Takes the same path as answer, but replies on the link. A plant-changing word is checked once,
// before the first device acts, so a refusal never leaves the devices half done.
void RequestRouter::takeRequest(const SMsg &msg)
{
    const auto own = nodeRequests.constFind(msg.cmd);
    if (own != nodeRequests.constEnd()) {
        if (!own->changesPlant || !refuses(msg))
            link->reply(msg, own->handle(msg));
        return;
    }
    const Handler *handler = handlerOf(msg.cmd);
    if (!handler)
        return;
    if (handler->changesPlant && refuses(msg))
        return;
    const PlantRequest request = PlantRequest::fromMessage(msg);
    if (request.channel.isEmpty()) {
        if (handler->plantWide && forPlant)
            link->reply(msg, (this->*handler->plantWide)(request));
        return;
    }
    const QList<Device *> carriers = devicesAt(request.channel);
    // A channel carried by two devices brings two replies, and for a plant-changing word two
    // journal entries, each with that device's own answer.
    for (Device *device : carriers) {
        const QString text = handler->perDevice(device, request);
        if (handler->changesPlant)
            journal->journalRequest(msg, text);
        link->reply(msg, text);
    }
}

QString RequestRouter::gateRefusal(const PlantRequest &request) const
{
    return requestGate ? requestGate(request.toMessage()) : QString();
}

// Sends the refusal itself, so on true the caller just stops. The client list comes first; the
// gate is not asked about a sender who may not command.
bool RequestRouter::refuses(const SMsg &msg)
{
    if (!clients.mayCommand(msg.from)) {
        link->reply(msg, QStringLiteral("Er:node [%1] may not command this plant").arg(msg.from));
        logMessageLimited(
            QStringLiteral("refused"), msg.fromNode,
            QStringLiteral("Refused %1 from [%2]: not in KAVIX_CLIENTS").arg(msg.cmd, msg.from));
        return true;
    }
    const QString refusal = requestGate ? requestGate(msg) : QString();
    if (refusal.isEmpty())
        return false;
    link->reply(msg, refusal);
    return true;
}

// Valves hear their node's lines about their channel, controllers their address's.
QString RequestRouter::deviceLineKey(const SMsg &msg)
{
    // A node with several channels reports on each, so the first parameter has to be part of the
    // key. value(0) gives an empty text for a line without parameters instead of failing.
    if (msg.cmdId == IsOnReply || msg.cmdId == ChangedIsOnEvent)
        return Device::channelKey(msg.from, msg.paramList.value(0));
    return msg.from;
}

void RequestRouter::takeDeviceLine(const SMsg &msg)
{
    if (!indexed)
        reindex();
    const auto found = bySender.constFind(deviceLineKey(msg));
    if (found == bySender.constEnd())
        return;
    // A copy, because a device that changes its channels while taking the line can cause a
    // reindex, which clears the hash.
    const QList<Device *> listeners = found.value();
    for (Device *device : listeners)
        device->takeLine(msg);
}

QString RequestRouter::plantStat(const PlantRequest &request)
{
    // "@%1 %2" with the command and the status texts joined by blanks, built
    // in place: valves first, then controllers.
    QString text = QLatin1Char('@') % request.command % QLatin1Char(' ');
    // The head already ends in a blank, so the first status adds none: one open valve V1 gives
    // "@Stat V[V1,Open]". Without devices the trailing blank stays.
    bool first = true;
    for (const int kind : {Valve, MFC}) {
        for (const Device *device : std::as_const(devices)) {
            if (device->type != kind)
                continue;
            if (!first)
                text += QLatin1Char(' ');
            first = false;
            text += device->statText();
        }
    }
    return text;
}

// Requests are carried out as they arrive; nothing ever queues.
QString RequestRouter::plantIsBusy(const PlantRequest &)
{
    return QStringLiteral("@IsBusy 0");
}
