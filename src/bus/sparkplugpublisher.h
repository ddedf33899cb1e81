/*
 * Declares a publisher that puts nodes and devices on the bus as lists of name, datatype and
 * value. `nodeMetrics` and `deviceMetrics` return such lists, `changes` compares one with what was
 * last published, and `payload` turns a list into bytes, naming the metrics by alias if asked. The
 * last published lists, the aliases and the sequence counters are state shared by the publishing
 * methods, so calls on one object depend on those before them.
 */
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>

#include "bus/buspublisher.h"

namespace plumvane::sparkplug {
// Forward declarations are enough here because both types appear only behind a pointer or a
// reference.
class Payload;
class Payload_Metric;
} // namespace plumvane::sparkplug

// The plant as a Sparkplug B edge node: the panel is the node, every valve
// and controller a device. Births carry every metric with its datatype and
// alias, data messages only what changed, by alias.
class SparkplugPublisher : public BusPublisher
{
public:
    using BusPublisher::BusPublisher;

    void prepareConnection() override;
    void publishAll() override;
    QStringList subscriptions() const override;
    void publishDevice(const BusDevice &device) override;
    void publishChannel(const BusChannel &channel) override;
    void publishAlarm(const BusAlarm &alarm) override;
    void publishAlarmGone(const QString &key) override;
    void publishLink() override;
    void publishJournal(const BusJournalLine &line) override;
    void publishOffline() override;
    std::optional<BusIncomingCommand> takeMessage(const MqttClient::Message &message) override;
    void publishReply(const BusIncomingCommand &command, const QString &answer) override;

    static constexpr const char *rebirthMetric = "Node Control/Rebirth";

private:
    struct Metric
    {
        QString name;
        int datatype;
        QVariant value;
        // The datatype counts too: the same name and value under another datatype compares as
        // different.
        bool operator==(const Metric &other) const
        {
            return name == other.name && datatype == other.datatype && value == other.value;
        }
    };
    using Metrics = QList<Metric>;

    QString topic(const char *type, const QString &device = QString()) const;
    Metrics nodeMetrics() const;
    Metrics deviceMetrics(const BusDevice &device) const;
    void birthNode();
    void birthDevice(const BusDevice &device);
    void deathDevice(const QString &key);
    void publishNodeChanges();
    // Changed metrics against what was last published; `published` updated.
    Metrics changes(const Metrics &now, Metrics &published) const;
    // Not const, unlike the methods that gather metrics: `alias` and `nextSeq`, which it may need,
    // can change the object. `withSeq` exists because a Sparkplug node death message carries no
    // sequence number.
    QByteArray payload(const Metrics &metrics, bool byAlias, const QString &owner, bool withSeq);
    void fillMetric(plumvane::sparkplug::Payload_Metric *out, const Metric &metric, bool byAlias,
                    const QString &owner);
    // The owner is part of the lookup because two devices can each have a metric of the same name.
    quint64 alias(const QString &owner, const QString &name);
    quint64 nextSeq();
    bool rebirthAsked(const plumvane::sparkplug::Payload &payload) const;
    bool takesCommands(const BusDevice &device) const;

    // In Sparkplug this number ties a node's death message to the birth of the same connection.
    quint64 bdSeq = 0;
    quint64 nextBdSeq = 0;
    quint64 seq = 0;
    bool nodeBorn = false;
    Metrics nodePublished;
    QHash<QString, Metrics> devicesPublished;
    QHash<QString, quint64> aliases;
};
