#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "bus/busstate.h"
#include "bus/mqttclient.h"

struct BusModel;
struct BusSettings;

// A command taken from a message, with where its answer goes.
struct BusIncomingCommand
{
    BusCommand command;
    QString replyTopic;
    QByteArray correlationData;
    // Set when the message is no valid command: the answer without asking the plant.
    QString refusal;
};

// One way of putting the plant on the bus (plain JSON topics or Sparkplug B).
// Changes are handed over whether or not the broker is there; the publisher
// keeps what a reconnection must send again.
class BusPublisher
{
public:
    BusPublisher(const BusSettings &settings, const BusModel &model, MqttClient *client)
        : settings(settings), model(model), client(client)
    {
    }
    virtual ~BusPublisher() = default;

    // Before each connection attempt: the will.
    virtual void prepareConnection() = 0;
    // After each connection: subscriptions are made by the client; the whole state.
    virtual void publishAll() = 0;
    virtual QStringList subscriptions() const = 0;
    virtual void publishDevice(const BusDevice &device) = 0;
    virtual void publishChannel(const BusChannel &channel) = 0;
    virtual void publishAlarm(const BusAlarm &alarm) = 0;
    virtual void publishAlarmGone(const QString &key) = 0;
    virtual void publishLink() = 0;
    // Only while connected.
    virtual void publishJournal(const BusJournalLine &line) = 0;
    // What the will would say, said before an orderly goodbye.
    virtual void publishOffline() = 0;
    virtual std::optional<BusIncomingCommand> takeMessage(const MqttClient::Message &message) = 0;
    virtual void publishReply(const BusIncomingCommand &command, const QString &answer) = 0;

protected:
    const BusSettings &settings;
    const BusModel &model;
    MqttClient *client;
};
