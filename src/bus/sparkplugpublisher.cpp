/*
 * Publishes the bus state as Sparkplug B protobuf messages and reads commands from them.
 * prepareConnection() puts the node's death in the will before a connection is made; publishAll()
 * then sends the node's birth and one for each live device, after which changes, journal lines and
 * replies go out as data messages. nodePublished and devicesPublished hold the values last sent,
 * and an entry in devicesPublished also means that the device is born. payload() gives metrics
 * their aliases and draws the sequence number, so payloads must be published in the order they are
 * made.
 */
#include "bus/sparkplugpublisher.h"

#include <algorithm>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "bus/busmodel.h"
#include "bus/bussettings.h"
#include "bus/jsonpublisher.h"
#include "bus/topicname.h"
#include "sparkplug_b.pb.h"

namespace sp = plumvane::sparkplug;

namespace {

// Passed as the owner of the node's own metrics; rebirthAsked() spells out the resulting alias key
// by hand, so the two have to change together.
const QString nodeOwner;

// An invalid time stands for now; payload() and fillMetric() rely on this by passing QDateTime().
quint64 msSinceEpoch(const QDateTime &time)
{
    return quint64((time.isValid() ? time : QDateTime::currentDateTime()).toMSecsSinceEpoch());
}

QString alarmsJson(const BusModel &model)
{
    QJsonArray list;
    for (const BusAlarm &alarm : model.alarms) {
        // alarmJson() gives text, so it is parsed back to put the alarms in the array as objects
        // and not as quoted strings.
        list.append(QJsonDocument::fromJson(JsonPublisher::alarmJson(alarm)).object());
    }
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

} // namespace

void SparkplugPublisher::prepareConnection()
{
    // Each connection has its own birth and death sequence number.
    bdSeq = nextBdSeq;
    nextBdSeq = (nextBdSeq + 1) % 256;
    // Holds back data messages until publishAll() has sent the birth for this connection.
    nodeBorn = false;
    // The death goes out without a sequence number, so making it does not use one up.
    const QByteArray death =
        payload({{QStringLiteral("bdSeq"), sp::UInt64, QVariant::fromValue(bdSeq)}}, false,
                nodeOwner, false);
    client->setWill(topic("NDEATH"), death, 1, false);
}

void SparkplugPublisher::publishAll()
{
    // The node's birth has to come before those of its devices, and it restarts the sequence at 0.
    birthNode();
    // Forgets all births, so that a device not live now is born by publishDevice() when it next
    // answers.
    devicesPublished.clear();
    for (const BusDevice &device : model.devices) {
        if (device.kind != BusDevice::Kind::Node && device.liveness == BusLiveness::Live)
            birthDevice(device);
    }
}

QStringList SparkplugPublisher::subscriptions() const
{
    QStringList filters{topic("NCMD")};
    if (settings.commands)
        filters << topic("DCMD", QStringLiteral("+"));
    return filters;
}

void SparkplugPublisher::publishDevice(const BusDevice &device)
{
    if (!nodeBorn || !client->isConnected() || device.kind == BusDevice::Kind::Node)
        return;
    const QString key = device.key();
    const bool born = devicesPublished.contains(key);
    const bool live = device.liveness == BusLiveness::Live;
    // Liveness against the born mark picks the message: born but silent gives a death, unborn but
    // live a birth, both a data message, neither nothing.
    if (born && !live) {
        deathDevice(key);
    } else if (!born && live) {
        birthDevice(device);
    } else if (born) {
        // changes() also writes the new values into devicesPublished, so the same value is not
        // sent again.
        const Metrics changed = changes(deviceMetrics(device), devicesPublished[key]);
        if (!changed.isEmpty())
            client->publish(topic("DDATA", key), payload(changed, true, key, true), 0, false);
    }
}

void SparkplugPublisher::publishChannel(const BusChannel &)
{
    // Channels, alarms and the link are all node metrics, so the whole set is compared and the
    // argument is not needed.
    publishNodeChanges();
}

void SparkplugPublisher::publishAlarm(const BusAlarm &)
{
    publishNodeChanges();
}

void SparkplugPublisher::publishAlarmGone(const QString &)
{
    publishNodeChanges();
}

void SparkplugPublisher::publishLink()
{
    publishNodeChanges();
}

void SparkplugPublisher::publishJournal(const BusJournalLine &line)
{
    if (!nodeBorn)
        return;
    // Built directly rather than through changes(), so two equal lines in a row are both sent;
    // birthNode() declares the metric.
    const Metrics metrics{{QStringLiteral("Journal"), sp::String,
                           busTimeText(line.time) + QLatin1Char(' ') + line.text}};
    client->publish(topic("NDATA"), payload(metrics, true, nodeOwner, true), 0, false);
}

void SparkplugPublisher::publishOffline()
{
    // A clean disconnect makes the broker discard the will, so the same death, with the same
    // bdSeq, is sent as an ordinary message.
    const QByteArray death =
        payload({{QStringLiteral("bdSeq"), sp::UInt64, QVariant::fromValue(bdSeq)}}, false,
                nodeOwner, false);
    client->publish(topic("NDEATH"), death, 1, false);
}

std::optional<BusIncomingCommand>
SparkplugPublisher::takeMessage(const MqttClient::Message &message)
{
    sp::Payload in;
    if (!in.ParseFromArray(message.payload.constData(), int(message.payload.size())))
        return std::nullopt;
    // Rebirth is the one node command acted on; publishAll() answers it with fresh births.
    if (message.topic == topic("NCMD")) {
        if (rebirthAsked(in))
            publishAll();
        return std::nullopt;
    }
    const QString prefix = topic("DCMD") + QLatin1Char('/');
    if (!settings.commands || !message.topic.startsWith(prefix))
        return std::nullopt;
    const QString level = message.topic.mid(prefix.size());
    // The topic carries topicName() of the key, so each key is mapped the same way before it is
    // compared.
    const auto device =
        std::find_if(model.devices.begin(), model.devices.end(),
                     [&](const BusDevice &d) { return topicName(d.key()) == level; });
    if (device == model.devices.end())
        return std::nullopt;
    const QString key = device->key();
    for (const sp::Payload_Metric &metric : in.metrics()) {
        // A host may send the alias alone; it is looked at only when the name is absent.
        const bool named = metric.has_name() && metric.name() == "Command";
        const bool aliased = !metric.has_name() && metric.has_alias() &&
                             metric.alias() == aliases.value(key + QStringLiteral("/Command"));
        if (!(named || aliased) || !metric.has_string_value())
            continue;
        BusIncomingCommand command;
        // Holds the device key here and not a topic; publishReply() looks the device up by it.
        command.replyTopic = key;
        command.command.by = QStringLiteral("sparkplug");
        // "  set   5 " becomes "set 5", so the command is "set" and the parameters are "5".
        const QString text = QString::fromStdString(metric.string_value()).simplified();
        command.command.cmd = text.section(QLatin1Char(' '), 0, 0);
        command.command.params = text.section(QLatin1Char(' '), 1);
        if (device->channels.isEmpty())
            command.refusal = QStringLiteral("Er:the device carries no channel");
        else
            command.command.channel = device->channels.first();
        return command;
    }
    return std::nullopt;
}

void SparkplugPublisher::publishReply(const BusIncomingCommand &command, const QString &answer)
{
    // The device may have died since it took the command, and data for an unborn device has no
    // birth to refer to.
    if (!devicesPublished.contains(command.replyTopic))
        return;
    const Metrics metrics{{QStringLiteral("Reply"), sp::String, answer}};
    client->publish(topic("DDATA", command.replyTopic),
                    payload(metrics, true, command.replyTopic, true), 0, false);
}

QString SparkplugPublisher::topic(const char *type, const QString &device) const
{
    // Type DDATA with group G, node N and device D gives spBv1.0/G/DDATA/N/ and then topicName(D).
    // The + is kept as it is, to remain a wildcard.
    QString t = QStringLiteral("spBv1.0/%1/%2/%3")
                    .arg(settings.sparkplugGroup, QLatin1String(type), settings.nodeName);
    if (!device.isNull())
        t += QLatin1Char('/') + (device == QLatin1String("+") ? device : topicName(device));
    return t;
}

SparkplugPublisher::Metrics SparkplugPublisher::nodeMetrics() const
{
    Metrics metrics{
        {QStringLiteral("Started"), sp::DateTime, QVariant::fromValue(msSinceEpoch(model.started))},
        {QStringLiteral("Link"), sp::String, busLinkStateText(model.link)},
        {QStringLiteral("Alarms"), sp::String, alarmsJson(model)}};
    for (const BusChannel &channel : model.channels) {
        const QString gas = channel.gas.isEmpty() ? QStringLiteral("None") : channel.gas;
        metrics.append({QStringLiteral("Channel/%1/Gas").arg(channel.name), sp::String, gas});
        metrics.append(
            {QStringLiteral("Channel/%1/Flow").arg(channel.name), sp::Double, channel.flow});
    }
    return metrics;
}

SparkplugPublisher::Metrics SparkplugPublisher::deviceMetrics(const BusDevice &device) const
{
    Metrics metrics{{QStringLiteral("Kind"), sp::String, device.kindText()},
                    {QStringLiteral("Display Name"), sp::String, device.displayName}};
    if (device.kind == BusDevice::Kind::Valve)
        metrics.append({QStringLiteral("Open"), sp::Boolean, device.open});
    if (device.hasFlow()) {
        metrics.append({QStringLiteral("Set Value"), sp::Double, device.setValue});
        metrics.append({QStringLiteral("Flow"), sp::Double, device.flow});
        metrics.append({QStringLiteral("Unit"), sp::String, device.unit});
    }
    metrics.append({QStringLiteral("Gas"), sp::String, device.gas});
    metrics.append({QStringLiteral("Liveness"), sp::String, busLivenessText(device.liveness)});
    metrics.append({QStringLiteral("Alarm"), sp::String, busAlarmStateText(device.alarm)});
    // The empty values only declare the two metrics in the birth. They never differ, so changes()
    // does not report them; publishReply() sends the real answers.
    if (takesCommands(device)) {
        metrics.append({QStringLiteral("Command"), sp::String, QString()});
        metrics.append({QStringLiteral("Reply"), sp::String, QString()});
    }
    return metrics;
}

void SparkplugPublisher::birthNode()
{
    seq = 0;
    nodeBorn = true;
    nodePublished = nodeMetrics();
    // These three are left out of nodePublished, since nodeMetrics() does not yield them and they
    // are not compared later.
    Metrics birth{{QStringLiteral("bdSeq"), sp::UInt64, QVariant::fromValue(bdSeq)},
                  {QString::fromLatin1(rebirthMetric), sp::Boolean, false},
                  {QStringLiteral("Journal"), sp::String, QString()}};
    birth += nodePublished;
    // The birth itself has seq 0; the next message has 1.
    const QByteArray bytes = payload(birth, false, nodeOwner, true);
    client->publish(topic("NBIRTH"), bytes, 0, false);
}

void SparkplugPublisher::birthDevice(const BusDevice &device)
{
    const QString key = device.key();
    const Metrics metrics = deviceMetrics(device);
    devicesPublished.insert(key, metrics);
    client->publish(topic("DBIRTH", key), payload(metrics, false, key, true), 0, false);
}

void SparkplugPublisher::deathDevice(const QString &key)
{
    devicesPublished.remove(key);
    client->publish(topic("DDEATH", key), payload({}, false, key, true), 0, false);
}

void SparkplugPublisher::publishNodeChanges()
{
    if (!nodeBorn || !client->isConnected())
        return;
    const Metrics now = nodeMetrics();
    for (const Metric &metric : now) {
        const bool known = std::any_of(nodePublished.begin(), nodePublished.end(),
                                       [&](const Metric &m) { return m.name == metric.name; });
        // A metric the birth did not declare needs a new birth.
        if (!known) {
            // The new birth already carries every current value, so no data message follows.
            publishAll();
            return;
        }
    }
    const Metrics changed = changes(now, nodePublished);
    if (!changed.isEmpty())
        client->publish(topic("NDATA"), payload(changed, true, nodeOwner, true), 0, false);
}

SparkplugPublisher::Metrics SparkplugPublisher::changes(const Metrics &now,
                                                        Metrics &published) const
{
    Metrics changed;
    // A name missing from published is passed over, which is why publishNodeChanges() looks for
    // new names first.
    for (const Metric &metric : now) {
        for (Metric &old : published) {
            if (old.name == metric.name && !(old == metric)) {
                old = metric;
                changed.append(metric);
            }
        }
    }
    return changed;
}

QByteArray SparkplugPublisher::payload(const Metrics &metrics, bool byAlias, const QString &owner,
                                       bool withSeq)
{
    sp::Payload out;
    out.set_timestamp(msSinceEpoch(QDateTime()));
    for (const Metric &metric : metrics)
        fillMetric(out.add_metrics(), metric, byAlias, owner);
    if (withSeq)
        out.set_seq(nextSeq());
    const std::string bytes = out.SerializeAsString();
    return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

void SparkplugPublisher::fillMetric(sp::Payload_Metric *out, const Metric &metric, bool byAlias,
                                    const QString &owner)
{
    // bdSeq goes by name alone, in the death certificate as in the birth.
    if (metric.name != QLatin1String("bdSeq"))
        out->set_alias(alias(owner, metric.name));
    // Births carry name and alias together, which teaches the host the alias; data messages then
    // send the alias alone.
    if (!byAlias || metric.name == QLatin1String("bdSeq"))
        out->set_name(metric.name.toStdString());
    out->set_datatype(uint32_t(metric.datatype));
    out->set_timestamp(msSinceEpoch(QDateTime()));
    switch (metric.datatype) {
    case sp::UInt64:
    case sp::DateTime:
        out->set_long_value(metric.value.toULongLong());
        break;
    case sp::Double:
        out->set_double_value(metric.value.toDouble());
        break;
    case sp::Boolean:
        out->set_boolean_value(metric.value.toBool());
        break;
    default:
        out->set_string_value(metric.value.toString().toStdString());
        break;
    }
}

quint64 SparkplugPublisher::alias(const QString &owner, const QString &name)
{
    // One number per metric of the node and all its devices, kept for the run.
    const QString key = owner + QLatin1Char('/') + name;
    // Numbers start at 1: the first insert finds the map empty and gives 0 + 1. The owner is in
    // the key, so Flow on two devices gets two numbers.
    auto it = aliases.find(key);
    if (it == aliases.end())
        it = aliases.insert(key, quint64(aliases.size() + 1));
    return *it;
}

quint64 SparkplugPublisher::nextSeq()
{
    const quint64 now = seq;
    // 255 is followed by 0.
    seq = (seq + 1) % 256;
    return now;
}

bool SparkplugPublisher::rebirthAsked(const sp::Payload &in) const
{
    const quint64 rebirthAlias = aliases.value(QStringLiteral("/") + QLatin1String(rebirthMetric));
    for (const sp::Payload_Metric &metric : in.metrics()) {
        const bool named = metric.has_name() && metric.name() == rebirthMetric;
        const bool aliased =
            !metric.has_name() && metric.has_alias() && metric.alias() == rebirthAlias;
        if ((named || aliased) && metric.has_boolean_value() && metric.boolean_value())
            return true;
    }
    return false;
}

// Decides whether deviceMetrics() declares Command and Reply, so a device without a channel offers
// neither.
bool SparkplugPublisher::takesCommands(const BusDevice &device) const
{
    return settings.commands && !device.channels.isEmpty();
}
