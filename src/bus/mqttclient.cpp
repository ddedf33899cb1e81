/*
 * Runs one libmosquitto client from the Qt event loop. start() sets the client up and queues
 * connectNow(); socket notifiers then drive the library's read and write loops, whose callbacks
 * onConnect(), onDisconnect() and onMessage() become signals. Two flags, attempting and
 * connectedNow, hold the state. dropConnection() clears them on a failed or lost connection and
 * sets the retry, so a loss is reported once even when a callback and a loop result both tell of
 * it. After disconnectFromBroker() no further attempt is made.
 */
#include "bus/mqttclient.h"

#include <cerrno>
#include <cstring>

#include <QSocketNotifier>
#include <QTimer>

#include <mosquitto.h>
#include <mqtt_protocol.h>

namespace {

void initLibrary()
{
    static const bool initialised = [] {
        mosquitto_lib_init();
        return true;
    }();
    Q_UNUSED(initialised);
}

QString resultText(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}

bool setResult(int rc, const char *what, QString *error)
{
    if (rc == MOSQ_ERR_SUCCESS)
        return true;
    if (error)
        *error = QStringLiteral("MQTT: %1: %2").arg(QLatin1String(what), resultText(rc));
    return false;
}

} // namespace

MqttClient::MqttClient(const Options &options, QObject *parent)
    : QObject(parent), options(options), miscTimer(new QTimer(this)), retryTimer(new QTimer(this))
{
    initLibrary();
    miscTimer->setInterval(1000);
    connect(miscTimer, &QTimer::timeout, this, &MqttClient::housekeeping);
    retryTimer->setSingleShot(true);
    connect(retryTimer, &QTimer::timeout, this, &MqttClient::connectNow);
}

MqttClient::~MqttClient()
{
    // Leaves the broker and drops the notifiers while the client still exists; destroying it first
    // would leave them on a closed descriptor.
    disconnectFromBroker();
    unwatchSocket();
    if (mosq)
        mosquitto_destroy(mosq);
}

void MqttClient::setWill(const QString &topic, const QByteArray &payload, int qos, bool retain)
{
    // Without a client, so before start(), the will is silently not set; a handler of
    // aboutToConnect() runs late enough.
    if (mosq)
        mosquitto_will_set_v5(mosq, topic.toUtf8().constData(), int(payload.size()),
                              payload.constData(), qos, retain, nullptr);
}

bool MqttClient::start(QString *error)
{
    // True asks for a clean session, so the broker keeps no subscriptions and onConnect() has to
    // make them again; this comes back to the callbacks as self.
    mosq = mosquitto_new(options.clientId.toUtf8().constData(), true, this);
    if (!mosq)
        return setResult(MOSQ_ERR_ERRNO, "cannot make a client", error);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_connect_v5_callback_set(mosq, &MqttClient::onConnect);
    mosquitto_disconnect_v5_callback_set(mosq, &MqttClient::onDisconnect);
    mosquitto_message_v5_callback_set(mosq, &MqttClient::onMessage);
    if (!options.user.isEmpty()) {
        const QByteArray user = options.user.toUtf8();
        const QByteArray password = options.password.toUtf8();
        if (!setResult(mosquitto_username_pw_set(mosq, user.constData(),
                                                 options.password.isEmpty() ? nullptr
                                                                            : password.constData()),
                       "user", error))
            return false;
    }
    if (!options.caFile.isEmpty()) {
        const QByteArray ca = options.caFile.toUtf8();
        const QByteArray cert = options.certFile.toUtf8();
        const QByteArray key = options.keyFile.toUtf8();
        if (!setResult(mosquitto_tls_set(mosq, ca.constData(), nullptr,
                                         cert.isEmpty() ? nullptr : cert.constData(),
                                         key.isEmpty() ? nullptr : key.constData(), nullptr),
                       "TLS", error))
            return false;
    }
    miscTimer->start();
    // The first attempt runs from the event loop, after start() has returned, which leaves the
    // caller time to connect to the signals.
    QTimer::singleShot(0, this, &MqttClient::connectNow);
    return true;
}

bool MqttClient::publish(const QString &topic, const QByteArray &payload, int qos, bool retain,
                         const QByteArray &correlationData)
{
    if (!connectedNow)
        return false;
    mosquitto_property *props = nullptr;
    if (!correlationData.isEmpty())
        mosquitto_property_add_binary(&props, MQTT_PROP_CORRELATION_DATA,
                                      correlationData.constData(),
                                      uint16_t(qMin(correlationData.size(), qsizetype(65535))));
    const int rc =
        mosquitto_publish_v5(mosq, nullptr, topic.toUtf8().constData(), int(payload.size()),
                             payload.constData(), qos, retain, props);
    // The property list still belongs to this method after the call, so it is freed on success and
    // failure alike; freeing an empty list does nothing.
    mosquitto_property_free_all(&props);
    updateWriteInterest();
    return rc == MOSQ_ERR_SUCCESS;
}

void MqttClient::subscribe(const QString &filter)
{
    filters << filter;
    if (connectedNow)
        mosquitto_subscribe_v5(mosq, nullptr, filter.toUtf8().constData(), 1, 0, nullptr);
    updateWriteInterest();
}

void MqttClient::disconnectFromBroker()
{
    // Set for good: connectNow() and scheduleRetry() both return early from here on.
    stopping = true;
    retryTimer->stop();
    const bool open = connectedNow || attempting;
    // Cleared first: the library's disconnect callback must report nothing.
    connectedNow = false;
    attempting = false;
    if (mosq && open)
        mosquitto_disconnect(mosq);
    unwatchSocket();
}

void MqttClient::connectNow()
{
    if (stopping || connectedNow || attempting)
        return;
    emit aboutToConnect();
    // A refusal from the previous attempt must not colour the report of this one.
    refusedNow = false;
    // Set before the call, since dropConnection() ignores a failure when neither flag is set.
    attempting = true;
    const int rc = mosquitto_connect_async(mosq, options.host.toUtf8().constData(), options.port,
                                           options.keepaliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        dropConnection(Problem::NoBroker, resultText(rc));
        return;
    }
    watchSocket();
}

void MqttClient::watchSocket()
{
    const int fd = mosquitto_socket(mosq);
    if (fd < 0)
        return;
    readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(readNotifier, &QSocketNotifier::activated, this, &MqttClient::readSocket);
    writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(writeNotifier, &QSocketNotifier::activated, this, &MqttClient::writeSocket);
}

void MqttClient::unwatchSocket()
{
    // They may be the sender of the signal being handled.
    for (QSocketNotifier **notifier : {&readNotifier, &writeNotifier}) {
        // Disabled at once, because deletion waits for the event loop and the notifier could fire
        // until then; the null pointer makes a second call harmless.
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
}

void MqttClient::readSocket()
{
    handleResult(mosquitto_loop_read(mosq, 1));
}

void MqttClient::writeSocket()
{
    handleResult(mosquitto_loop_write(mosq, 1));
}

void MqttClient::housekeeping()
{
    if (connectedNow || attempting) {
        // Sends keepalive pings and notices a broker that has stopped answering, which no socket
        // event would show.
        mosquitto_loop_misc(mosq);
        updateWriteInterest();
    }
}

void MqttClient::updateWriteInterest()
{
    // A connected socket is nearly always writable, so a notifier left on would fire without end.
    // It is on only while the library has bytes waiting, or during an attempt, when becoming
    // writable is the sign that the TCP connection is made.
    if (writeNotifier)
        writeNotifier->setEnabled(mosquitto_want_write(mosq) || (attempting && !connectedNow));
}

void MqttClient::handleResult(int rc)
{
    if (rc == MOSQ_ERR_SUCCESS) {
        updateWriteInterest();
        return;
    }
    if (refusedNow)
        dropConnection(refusedAs, refusedDetail);
    else
        dropConnection(connectedNow ? Problem::Lost : Problem::NoBroker, resultText(rc));
}

void MqttClient::dropConnection(Problem problem, const QString &detail)
{
    if (!connectedNow && !attempting)
        return;
    connectedNow = false;
    attempting = false;
    unwatchSocket();
    // The retry is set before the signal, so a handler can already read the coming wait from
    // retryDelayMs().
    scheduleRetry();
    emit disconnected(problem, detail);
}

void MqttClient::scheduleRetry()
{
    if (stopping)
        return;
    // Waits run 1000, 2000, 4000 and so on to 32000, then 60000, since 64000 is cut to the limit;
    // onConnect() goes back to 1000.
    pendingRetryMs = retryMs;
    retryTimer->start(retryMs);
    retryMs = qMin(retryMs * 2, lastRetryMs);
}

MqttClient::Problem MqttClient::refusal(int reasonCode)
{
    // Both the MQTT 3.1.1 return codes and the MQTT 5 reason codes are matched, as the two number
    // the same refusals differently.
    switch (reasonCode) {
    case CONNACK_REFUSED_BAD_USERNAME_PASSWORD:
    case CONNACK_REFUSED_NOT_AUTHORIZED:
    case MQTT_RC_BAD_USERNAME_OR_PASSWORD:
    case MQTT_RC_NOT_AUTHORIZED:
        return Problem::BadCredentials;
    default:
        return Problem::Refused;
    }
}

void MqttClient::onConnect(mosquitto *, void *self, int rc, int, const mosquitto_property *)
{
    auto *client = static_cast<MqttClient *>(self);
    // attempting stays set, so that the disconnection which follows still gets through
    // dropConnection() with the reason kept here.
    if (rc != 0) {
        client->refusedNow = true;
        client->refusedAs = refusal(rc);
        client->refusedDetail = QString::fromUtf8(mosquitto_reason_string(rc));
        return;
    }
    client->attempting = false;
    client->connectedNow = true;
    client->retryMs = firstRetryMs;
    for (const QString &filter : std::as_const(client->filters))
        mosquitto_subscribe_v5(client->mosq, nullptr, filter.toUtf8().constData(), 1, 0, nullptr);
    // Comes after the loop: a filter added by a handler is sent by subscribe() itself and so not
    // twice.
    emit client->connected();
}

void MqttClient::onDisconnect(mosquitto *, void *self, int rc, const mosquitto_property *)
{
    auto *client = static_cast<MqttClient *>(self);
    if (client->refusedNow)
        client->dropConnection(client->refusedAs, client->refusedDetail);
    else
        client->dropConnection(client->connectedNow ? Problem::Lost : Problem::NoBroker,
                               resultText(rc));
}

void MqttClient::onMessage(mosquitto *, void *self, const mosquitto_message *message,
                           const mosquitto_property *props)
{
    Message m;
    m.topic = QString::fromUtf8(message->topic);
    m.payload = QByteArray(static_cast<const char *>(message->payload), message->payloadlen);
    char *responseTopic = nullptr;
    // The library hands out an allocated copy, which has to be released with free().
    if (mosquitto_property_read_string(props, MQTT_PROP_RESPONSE_TOPIC, &responseTopic, false)) {
        m.responseTopic = QString::fromUtf8(responseTopic);
        free(responseTopic);
    }
    void *correlation = nullptr;
    uint16_t length = 0;
    if (mosquitto_property_read_binary(props, MQTT_PROP_CORRELATION_DATA, &correlation, &length,
                                       false)) {
        m.correlationData = QByteArray(static_cast<const char *>(correlation), length);
        free(correlation);
    }
    emit static_cast<MqttClient *>(self)->messageReceived(m);
}
