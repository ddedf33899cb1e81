#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>

#include "bus/busmodel.h"
#include "bus/bussettings.h"
#include "bus/busstate.h"
#include "bus/journalqueue.h"
#include "bus/mqttclient.h"

class BusPublisher;
class RateLimiter;

// The plant on the site's MQTT broker: takes the plant's state as values,
// publishes it in the configured format, keeps it for reconnections and
// hands commands from the bus to a handler.
class BusBridge : public QObject
{
    Q_OBJECT

public:
    // Answers a command as the same request from a Kavix client at the
    // channel would be answered; the bridge journals it.
    using CommandHandler = std::function<QString(const BusCommand &command)>;

    enum class Status { Connecting, Connected, NoBroker, Refused };

    // At most this many messages a second for one device.
    static constexpr int deviceMessagesPerSecond = 10;

    explicit BusBridge(const BusSettings &settings, QObject *parent = nullptr);
    ~BusBridge() override;

    // The bridge the configuration asks for, started; null when it asks for
    // none, or with the message-log line that says why not.
    static BusBridge *startFromConfig(const BusSettings::Lookup &value, const QString &nodeName,
                                      QObject *parent, QString *message);

    bool start(QString *error);
    void setCommandHandler(CommandHandler handler) { commandHandler = std::move(handler); }

    Status status() const { return currentStatus; }
    QString statusText() const;
    QString statusToolTip() const;
    qsizetype waitingJournalLines() const { return journal.size(); }

public slots:
    void setDevice(const BusDevice &device);
    void setChannel(const BusChannel &channel);
    void setAlarm(const BusAlarm &alarm);
    // By the alarm's key().
    void removeAlarm(const QString &key);
    void setLink(BusLinkState state);
    void addJournalLine(const BusJournalLine &line);

signals:
    void statusChanged(const QString &text, const QString &toolTip);
    // Lines for the message log: connected, lost, refused, dropped journal lines.
    void logLine(const QString &text);
    // "Request from mqtt:BY to CHANNEL: ..." for each command taken.
    void journalLine(const QString &text);

private:
    void brokerConnected();
    void brokerDisconnected(MqttClient::Problem problem, const QString &detail);
    void flushJournal();
    void deviceDue(const QString &key);
    void takeMessage(const MqttClient::Message &message);
    void setStatus(Status status);

    BusSettings settings;
    BusModel model;
    MqttClient *client;
    RateLimiter *limiter;
    std::unique_ptr<BusPublisher> publisher;
    JournalQueue journal;
    CommandHandler commandHandler;
    Status currentStatus = Status::Connecting;
    // What the message log said last, so that retries repeat nothing.
    QString lastLogged;
};
