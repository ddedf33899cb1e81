/*
 * Publishes the plant's state as retained JSON messages under the topic root, and journal lines
 * and replies as messages that are not retained. `retained` holds the payload per topic that the
 * broker should have: state changes go through putRetained(), and publishAll() sends the whole map
 * after each connection. The status topic says "online" then, and "offline" through the will or an
 * orderly goodbye. With commands on, takeMessage() turns a message into a command or a refusal,
 * and publishReply() sends the answer.
 */
#include "bus/jsonpublisher.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "bus/busmodel.h"
#include "bus/bussettings.h"
#include "bus/topicname.h"

namespace {

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// A missing time becomes null rather than an empty string, as for an alarm not yet acknowledged.
QJsonValue timeValue(const QDateTime &time)
{
    return time.isValid() ? QJsonValue(busTimeText(time)) : QJsonValue(QJsonValue::Null);
}

// The only words passed on to the plant, matched exactly, including case.
const QStringList commandWords{"SetGas", "SetNewGas", "SetPurge", "Stat", "GetNowGas"};

} // namespace

void JsonPublisher::prepareConnection()
{
    // The will has to be set before connecting, since MQTT carries it in the connect request.
    // Being retained, it replaces "online" for later subscribers too.
    client->setWill(topic(QStringLiteral("status")), statusJson("offline"), 1, true);
}

void JsonPublisher::publishAll()
{
    // Put straight into the map, so that the loop below sends it once with the rest.
    retained.insert(topic(QStringLiteral("status")), statusJson("online"));
    for (auto it = retained.begin(); it != retained.end();) {
        client->publish(it.key(), it.value(), 1, true);
        // A cleared message is cleared on the broker now.
        it = it.value().isEmpty() ? retained.erase(it) : std::next(it);
    }
}

QStringList JsonPublisher::subscriptions() const
{
    if (!settings.commands)
        return {};
    // "+" matches exactly one level, the channel.
    return {topic(QStringLiteral("cmd/+"))};
}

void JsonPublisher::publishDevice(const BusDevice &device)
{
    putRetained(topic(QStringLiteral("device"), device.key()), deviceJson(device));
}

void JsonPublisher::publishChannel(const BusChannel &channel)
{
    putRetained(topic(QStringLiteral("channel"), channel.name), channelJson(channel));
}

void JsonPublisher::publishAlarm(const BusAlarm &alarm)
{
    putRetained(topic(QStringLiteral("alarm"), alarm.key()), alarmJson(alarm));
}

void JsonPublisher::publishAlarmGone(const QString &key)
{
    // An empty retained payload makes the broker delete the message it holds for the topic.
    putRetained(topic(QStringLiteral("alarm"), key), QByteArray());
}

void JsonPublisher::publishLink()
{
    QJsonObject object{{"state", busLinkStateText(model.link)}};
    putRetained(topic(QStringLiteral("link")), compact(object));
}

void JsonPublisher::publishJournal(const BusJournalLine &line)
{
    // Not kept in `retained`, so a line published while disconnected would not be sent again by
    // publishAll(); the bridge's queue does the waiting.
    client->publish(topic(QStringLiteral("journal")), journalJson(line), 1, false);
}

void JsonPublisher::publishOffline()
{
    client->publish(topic(QStringLiteral("status")), statusJson("offline"), 1, true);
}

std::optional<BusIncomingCommand> JsonPublisher::takeMessage(const MqttClient::Message &message)
{
    // With root "plumvane/a", the topic "plumvane/a/cmd/ch1" gives channel "ch1".
    const QString prefix = topic(QStringLiteral("cmd/"));
    if (!settings.commands || !message.topic.startsWith(prefix))
        return std::nullopt;
    BusIncomingCommand in;
    in.command.channel = message.topic.mid(prefix.size());
    // The sender's response topic wins over the channel's own reply topic; the correlation data
    // goes back unchanged, so the sender can match the answer.
    in.replyTopic = message.responseTopic.isEmpty()
                        ? topic(QStringLiteral("reply"), in.command.channel)
                        : message.responseTopic;
    in.correlationData = message.correlationData;
    QJsonParseError parseError;
    // A payload that does not parse gives an empty object, so the fields below become empty
    // strings without a special case. A value that is not a string does the same: "params": 20
    // counts as no parameters.
    const QJsonDocument doc = QJsonDocument::fromJson(message.payload, &parseError);
    const QJsonObject object = doc.object();
    in.command.cmd = object.value(QLatin1String("cmd")).toString();
    // Runs of blanks and line breaks shrink to one blank, so " Ar  20 " becomes "Ar 20" and the
    // journal entry stays on one line.
    in.command.params = object.value(QLatin1String("params")).toString().simplified();
    in.command.by = object.value(QLatin1String("by")).toString().simplified();
    if (in.command.by.isEmpty())
        in.command.by = QStringLiteral("unknown");
    // Tested first, because a broken payload also has an empty command word and would be reported
    // as unknown. Refused commands are still returned, so the sender gets an answer.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        in.refusal = QStringLiteral("Er:the command is no JSON object");
    else if (!commandWords.contains(in.command.cmd))
        in.refusal = QStringLiteral("Er:unknown command [%1]").arg(in.command.cmd);
    return in;
}

void JsonPublisher::publishReply(const BusIncomingCommand &command, const QString &answer)
{
    client->publish(command.replyTopic, answer.toUtf8(), 1, false, command.correlationData);
}

QByteArray JsonPublisher::deviceJson(const BusDevice &device)
{
    QJsonObject object{{"kind", device.kindText()},
                       {"name", device.name},
                       {"display_name", device.displayName},
                       {"gas", device.gas},
                       {"liveness", busLivenessText(device.liveness)},
                       {"alarm", busAlarmStateText(device.alarm)},
                       {"time", timeValue(device.time)}};
    // Only valves carry "open" and only controllers the flow fields; for other kinds the keys are
    // absent, not null.
    if (device.kind == BusDevice::Kind::Valve)
        object.insert(QLatin1String("open"), device.open);
    if (device.hasFlow()) {
        object.insert(QLatin1String("set_value"), device.setValue);
        object.insert(QLatin1String("flow"), device.flow);
        object.insert(QLatin1String("unit"), device.unit);
    }
    return compact(object);
}

QByteArray JsonPublisher::channelJson(const BusChannel &channel)
{
    // As "GetNowGas" answers it.
    const QString gas = channel.gas.isEmpty() ? QStringLiteral("None") : channel.gas;
    return compact({{"gas", gas}, {"flow", channel.flow}, {"time", timeValue(channel.time)}});
}

QByteArray JsonPublisher::alarmJson(const BusAlarm &alarm)
{
    return compact({{"source", alarm.source},
                    {"state", busAlarmStateText(alarm.state)},
                    {"text", alarm.text},
                    {"raised", timeValue(alarm.raised)},
                    {"acknowledged", timeValue(alarm.acknowledged)}});
}

QByteArray JsonPublisher::journalJson(const BusJournalLine &line)
{
    return compact({{"time", timeValue(line.time)}, {"text", line.text}});
}

QString JsonPublisher::topic(const QString &sub) const
{
    return settings.topicRoot + QLatin1Char('/') + sub;
}

QString JsonPublisher::topic(const QString &branch, const QString &name) const
{
    return topic(branch) + QLatin1Char('/') + topicName(name);
}

QByteArray JsonPublisher::statusJson(const char *state) const
{
    // The start time is set once per bridge, so a reader can tell a restart from a mere
    // reconnection.
    return compact({{"state", QLatin1String(state)}, {"started", timeValue(model.started)}});
}

void JsonPublisher::putRetained(const QString &topic, const QByteArray &payload)
{
    // A clearing message is forgotten only once the client has taken it. Otherwise the empty
    // payload stays in the map, and publishAll() clears the topic at the next connection; without
    // that, an alarm removed while the broker was away would remain there.
    if (client->publish(topic, payload, 1, true) && payload.isEmpty())
        retained.remove(topic);
    else
        retained.insert(topic, payload);
}
