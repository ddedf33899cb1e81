/*
 * Keeps the newest plant state in one model and has a publisher, chosen once by the configured
 * format, put it on the broker. Setters store a value before handing it on; devices take a detour
 * through the rate limiter and are read back from the model when due. Journal lines wait in a
 * queue that is emptied only while connected. The client's signals drive the status, the full
 * resend after a connection and the handling of commands, which pass from the publisher to the
 * command handler and back as a reply.
 */
#include "bus/busbridge.h"

#include <QDateTime>

#include "bus/jsonpublisher.h"
#include "bus/ratelimiter.h"
#include "bus/sparkplugpublisher.h"

namespace {

MqttClient::Options clientOptions(const BusSettings &settings)
{
    MqttClient::Options options;
    options.host = settings.host;
    options.port = settings.port;
    options.clientId = settings.clientId;
    options.user = settings.user;
    options.password = settings.password;
    options.caFile = settings.caFile;
    options.certFile = settings.certFile;
    options.keyFile = settings.keyFile;
    options.keepaliveSeconds = settings.keepaliveSeconds;
    return options;
}

} // namespace

// The limiter gets 1000 / 10 = 100, the milliseconds between two messages of one device.
BusBridge::BusBridge(const BusSettings &settings, QObject *parent)
    : QObject(parent), settings(settings), client(new MqttClient(clientOptions(settings), this)),
      limiter(new RateLimiter(1000 / deviceMessagesPerSecond, this))
{
    model.started = QDateTime::currentDateTime();
    // In this body `settings` is the parameter, which may be gone after construction. The
    // publisher keeps references, so it must be given the member through this->settings.
    if (settings.format == BusSettings::Format::Sparkplug)
        publisher = std::make_unique<SparkplugPublisher>(this->settings, model, client);
    else
        publisher = std::make_unique<JsonPublisher>(this->settings, model, client);
    // Runs for each attempt, so the will is in place before the client connects.
    connect(client, &MqttClient::aboutToConnect, this, [this] { publisher->prepareConnection(); });
    connect(client, &MqttClient::connected, this, &BusBridge::brokerConnected);
    connect(client, &MqttClient::disconnected, this, &BusBridge::brokerDisconnected);
    connect(client, &MqttClient::messageReceived, this, &BusBridge::takeMessage);
    connect(limiter, &RateLimiter::due, this, &BusBridge::deviceDue);
    // Retained from the first connection on: the link is being made until the plant says more.
    publisher->publishLink();
}

BusBridge::~BusBridge()
{
    // An orderly MQTT disconnect normally discards the will, so the offline message has to be
    // published first. This stands in the destructor body because the publisher and the model it
    // reads are still alive here.
    if (client->isConnected())
        publisher->publishOffline();
    client->disconnectFromBroker();
}

BusBridge *BusBridge::startFromConfig(const BusSettings::Lookup &value, const QString &nodeName,
                                      QObject *parent, QString *message)
{
    BusSettings settings;
    // With no MQTT_HOST, read() succeeds but leaves `enabled` false and writes no message; a bad
    // value returns false with one. Both give null, so the message is what tells them apart.
    if (!settings.read(value, nodeName, message) || !settings.enabled)
        return nullptr;
    auto *bridge = new BusBridge(settings, parent);
    if (!bridge->start(message)) {
        delete bridge;
        return nullptr;
    }
    return bridge;
}

bool BusBridge::start(QString *error)
{
    // The filters are registered before the client starts, and it makes the subscriptions on
    // connecting. The list may be empty, as with JSON when commands are off.
    for (const QString &filter : publisher->subscriptions())
        client->subscribe(filter);
    return client->start(error);
}

QString BusBridge::statusText() const
{
    switch (currentStatus) {
    case Status::Connected:
        return tr("MQTT: connected");
    case Status::NoBroker:
        return tr("MQTT: no broker (retrying)");
    case Status::Refused:
        return tr("MQTT: refused (bad user or password)");
    case Status::Connecting:
        break;
    }
    return tr("MQTT: connecting");
}

QString BusBridge::statusToolTip() const
{
    return tr("Broker %1, topics under %2")
        .arg(settings.brokerText(), settings.format == BusSettings::Format::Sparkplug
                                        ? QStringLiteral("spBv1.0/") + settings.sparkplugGroup
                                        : settings.topicRoot);
}

void BusBridge::setDevice(const BusDevice &device)
{
    // Only the key goes to the limiter. If the flow changes to 5, 6 and 7 before the key is due,
    // deviceDue() finds 7 in the model and the older values are not sent.
    model.devices.insert(device.key(), device);
    limiter->offer(device.key());
}

void BusBridge::setChannel(const BusChannel &channel)
{
    model.channels.insert(channel.name, channel);
    publisher->publishChannel(channel);
}

void BusBridge::setAlarm(const BusAlarm &alarm)
{
    model.alarms.insert(alarm.key(), alarm);
    publisher->publishAlarm(alarm);
}

void BusBridge::removeAlarm(const QString &key)
{
    // An unknown key removes nothing, so no clearing message goes out for it.
    if (model.alarms.remove(key))
        publisher->publishAlarmGone(key);
}

void BusBridge::setLink(BusLinkState state)
{
    model.link = state;
    publisher->publishLink();
}

void BusBridge::addJournalLine(const BusJournalLine &line)
{
    // Queued even while connected, so that a new line cannot overtake older ones still waiting.
    journal.push(line);
    if (client->isConnected())
        flushJournal();
}

void BusBridge::brokerConnected()
{
    setStatus(Status::Connected);
    const QString text = QStringLiteral("MQTT: connected to %1").arg(settings.brokerText());
    // Replacing the last text lets the same failure be logged again after a successful connection.
    lastLogged = text;
    emit logLine(text);
    // The current state goes out before the journal lines that piled up.
    publisher->publishAll();
    flushJournal();
}

void BusBridge::brokerDisconnected(MqttClient::Problem problem, const QString &detail)
{
    QString text;
    switch (problem) {
    case MqttClient::Problem::Lost:
        setStatus(Status::NoBroker);
        text = QStringLiteral("MQTT: connection to %1 lost (%2)");
        break;
    case MqttClient::Problem::NoBroker:
        setStatus(Status::NoBroker);
        text = QStringLiteral("MQTT: no broker at %1 (%2), retrying");
        break;
    case MqttClient::Problem::BadCredentials:
        setStatus(Status::Refused);
        text = QStringLiteral("MQTT: refused by %1 (%2): bad user or password");
        break;
    // Refused for another reason than the login: the status shows no broker, since the text for
    // Status::Refused blames the user or password. The log line still says refused.
    case MqttClient::Problem::Refused:
        setStatus(Status::NoBroker);
        text = QStringLiteral("MQTT: refused by %1 (%2)");
        break;
    }
    // Both values are filled in by one call, so a "%2" inside the first is not taken for a
    // placeholder.
    text = text.arg(settings.brokerText(), detail);
    // Retries that fail in the same way log one line; a different detail makes a different text
    // and is logged.
    if (text != lastLogged) {
        lastLogged = text;
        emit logLine(text);
    }
}

void BusBridge::flushJournal()
{
    // Taking the count resets it, so each loss is reported once.
    if (const qsizetype dropped = journal.takeDroppedCount())
        emit logLine(QStringLiteral("MQTT: %1 journal lines dropped while the broker was away")
                         .arg(dropped));
    for (const BusJournalLine &line : journal.takeAll())
        publisher->publishJournal(line);
}

void BusBridge::deviceDue(const QString &key)
{
    const auto it = model.devices.constFind(key);
    if (it != model.devices.constEnd())
        publisher->publishDevice(*it);
}

void BusBridge::takeMessage(const MqttClient::Message &message)
{
    // Nothing comes back when the message is not a command for this publisher; such a message gets
    // neither a journal line nor a reply.
    const std::optional<BusIncomingCommand> in = publisher->takeMessage(message);
    if (!in)
        return;
    const BusCommand &c = in->command;
    // A refusal from the publisher skips the handler, but is journaled and sent back like any
    // other answer.
    QString answer = in->refusal;
    if (answer.isEmpty())
        answer = commandHandler ? commandHandler(c) : QStringLiteral("Er:no plant");
    // The plant answers as to a Kavix client; the journal is the entry's own.
    emit journalLine(QStringLiteral("Request from %1 to %2: %3 -> %4")
                         .arg(c.asker(), c.channel, c.words(), answer));
    publisher->publishReply(*in, answer);
}

void BusBridge::setStatus(Status status)
{
    if (status == currentStatus)
        return;
    // Stored before the signal, because statusText() reads it.
    currentStatus = status;
    emit statusChanged(statusText(), statusToolTip());
}
