#pragma once

#include <QMap>

#include "bus/buspublisher.h"

class QJsonObject;

// Plain JSON under the topic root: retained status, devices, channels,
// alarms and link; one message per journal line; commands on ROOT/cmd/CHANNEL.
class JsonPublisher : public BusPublisher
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

    static QByteArray deviceJson(const BusDevice &device);
    static QByteArray channelJson(const BusChannel &channel);
    static QByteArray alarmJson(const BusAlarm &alarm);
    static QByteArray journalJson(const BusJournalLine &line);

private:
    QString topic(const QString &sub) const;
    QString topic(const QString &branch, const QString &name) const;
    QByteArray statusJson(const char *state) const;
    // Kept as the newest payload per topic; an empty one clears a retained message.
    void putRetained(const QString &topic, const QByteArray &payload);

    QMap<QString, QByteArray> retained;
};
