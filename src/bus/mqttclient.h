#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;
struct mosquitto;
struct mosquitto_message;
typedef struct mqtt5__property mosquitto_property;

// One MQTT 5 connection run in the caller's event loop: libmosquitto's socket
// under socket notifiers, its housekeeping on a timer, and reconnection with a
// back-off from 1 s doubling to 60 s. Nothing here waits on the broker.
class MqttClient : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString host;
        int port = 1883;
        QString clientId;
        QString user;
        QString password;
        QString caFile;
        QString certFile;
        QString keyFile;
        int keepaliveSeconds = 30;
    };

    struct Message
    {
        QString topic;
        QByteArray payload;
        // MQTT 5 request/response; empty from MQTT 3.1.1 clients.
        QString responseTopic;
        QByteArray correlationData;
    };

    enum class Problem { NoBroker, Lost, Refused, BadCredentials };

    static constexpr int firstRetryMs = 1000;
    static constexpr int lastRetryMs = 60000;

    explicit MqttClient(const Options &options, QObject *parent = nullptr);
    ~MqttClient() override;

    // Applies to the next connection attempt.
    void setWill(const QString &topic, const QByteArray &payload, int qos, bool retain);
    bool start(QString *error);
    // False when not connected: nothing is queued here.
    bool publish(const QString &topic, const QByteArray &payload, int qos, bool retain,
                 const QByteArray &correlationData = QByteArray());
    // Kept and made again after every reconnection.
    void subscribe(const QString &filter);
    // Says goodbye to the broker (no will) after what is already published.
    void disconnectFromBroker();

    bool isConnected() const { return connectedNow; }
    // The wait before the retry now pending.
    int retryDelayMs() const { return pendingRetryMs; }

signals:
    // Emitted just before each connection attempt, for a will that changes.
    void aboutToConnect();
    void connected();
    // The attempt failed or the connection went; a retry follows.
    void disconnected(MqttClient::Problem problem, const QString &detail);
    void messageReceived(const MqttClient::Message &message);

private:
    static void onConnect(mosquitto *mosq, void *self, int rc, int flags,
                          const mosquitto_property *props);
    static void onDisconnect(mosquitto *mosq, void *self, int rc, const mosquitto_property *props);
    static void onMessage(mosquitto *mosq, void *self, const mosquitto_message *message,
                          const mosquitto_property *props);

    void connectNow();
    void watchSocket();
    void unwatchSocket();
    void readSocket();
    void writeSocket();
    void housekeeping();
    void updateWriteInterest();
    void handleResult(int rc);
    void dropConnection(Problem problem, const QString &detail);
    void scheduleRetry();
    static Problem refusal(int reasonCode);

    Options options;
    mosquitto *mosq = nullptr;
    QSocketNotifier *readNotifier = nullptr;
    QSocketNotifier *writeNotifier = nullptr;
    QTimer *miscTimer = nullptr;
    QTimer *retryTimer = nullptr;
    QStringList filters;
    int retryMs = firstRetryMs;
    int pendingRetryMs = 0;
    bool connectedNow = false;
    bool attempting = false;
    bool stopping = false;
    // Set by a refused CONNACK; the disconnection that follows reports it.
    bool refusedNow = false;
    Problem refusedAs = Problem::Refused;
    QString refusedDetail;
};

Q_DECLARE_METATYPE(MqttClient::Message)
