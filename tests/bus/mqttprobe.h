#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QString>

struct mosquitto;

// An independent MQTT client for the tests, on libmosquitto's own thread:
// subscribes, records every message, publishes commands.
class MqttProbe
{
public:
    struct Options
    {
        quint16 port = 0;
        QString clientId;
        QString user;
        QString password;
        QString caFile;
        bool mqtt5 = true;
        bool cleanSession = true;
    };

    struct Received
    {
        QString topic;
        QByteArray payload;
        bool retained = false;
        QByteArray correlationData;
    };

    explicit MqttProbe(const Options &options);
    MqttProbe(const MqttProbe &) = delete;
    MqttProbe &operator=(const MqttProbe &) = delete;
    ~MqttProbe();

    // Connected and subscribed (bounded waits); false with the broker's answer logged.
    bool connectAndSubscribe(const QStringList &filters);
    bool isConnected() const;
    void publish(const QString &topic, const QByteArray &payload, bool retain = false,
                 const QString &responseTopic = QString(),
                 const QByteArray &correlationData = QByteArray());
    QList<Received> messages() const;
    QList<Received> messages(const QString &topic) const;
    // The newest payload on the topic; null when none came.
    QByteArray last(const QString &topic) const;
    void clear();
    int connackCode() const;

private:
    static void onConnect(mosquitto *, void *self, int rc);
    static void onSubscribe(mosquitto *, void *self, int mid, int count, const int *qos);
    static void onDisconnect(mosquitto *, void *self, int rc);

    Options options;
    mosquitto *mosq = nullptr;
    mutable QMutex mutex;
    QList<Received> received;
    int connack = -1;
    bool connected = false;
    int subscribed = 0;
};
