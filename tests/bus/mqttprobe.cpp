/*
 * Wraps a libmosquitto client whose network loop runs on a thread of its own. The callbacks on
 * that thread store the connection state, the count of subscription answers and the messages, and
 * the test's thread reads them as copies; one mutex guards them all. A probe is constructed first,
 * then connected with connectAndSubscribe(), which also starts the thread.
 */
#include "mqttprobe.h"

#include <QMutexLocker>
#include <QTest>

#include <mosquitto.h>
#include <mqtt_protocol.h>

MqttProbe::MqttProbe(const Options &options) : options(options)
{
    mosquitto_lib_init();
    // A null id lets the library make one up, which it accepts only with a clean session. The this
    // pointer comes back to the callbacks as self.
    mosq =
        mosquitto_new(options.clientId.isEmpty() ? nullptr : options.clientId.toUtf8().constData(),
                      options.cleanSession, this);
    mosquitto_int_option(mosq, MOSQ_OPT_PROTOCOL_VERSION,
                         options.mqtt5 ? MQTT_PROTOCOL_V5 : MQTT_PROTOCOL_V311);
    mosquitto_connect_callback_set(mosq, &MqttProbe::onConnect);
    mosquitto_subscribe_callback_set(mosq, &MqttProbe::onSubscribe);
    mosquitto_disconnect_callback_set(mosq, &MqttProbe::onDisconnect);
    // This callback also serves MQTT 3.1.1, where there are no properties. The library frees the
    // message after the call, so topic and payload are copied.
    mosquitto_message_v5_callback_set(mosq, [](mosquitto *, void *self, const mosquitto_message *m,
                                               const mosquitto_property *p) {
        auto *probe = static_cast<MqttProbe *>(self);
        Received r{QString::fromUtf8(m->topic),
                   QByteArray(static_cast<const char *>(m->payload), m->payloadlen), m->retain,
                   QByteArray()};
        void *data = nullptr;
        uint16_t length = 0;
        // On success the library hands over an allocated copy, which has to be released with
        // free().
        if (mosquitto_property_read_binary(p, MQTT_PROP_CORRELATION_DATA, &data, &length, false)) {
            r.correlationData = QByteArray(static_cast<const char *>(data), length);
            free(data);
        }
        // Locked only once the record is complete, so the test's thread waits no longer than the
        // append takes.
        QMutexLocker lock(&probe->mutex);
        probe->received.append(r);
    });
    if (!options.user.isEmpty())
        mosquitto_username_pw_set(mosq, options.user.toUtf8().constData(),
                                  options.password.toUtf8().constData());
    if (!options.caFile.isEmpty())
        mosquitto_tls_set(mosq, options.caFile.toUtf8().constData(), nullptr, nullptr, nullptr,
                          nullptr);
    // The library's own reconnection keeps the probe on through broker restarts.
    mosquitto_reconnect_delay_set(mosq, 1, 1, false);
}

MqttProbe::~MqttProbe()
{
    // The thread must have ended before the client is destroyed, since its callbacks use both the
    // client and this object. Forcing the stop keeps this from hanging when the disconnect cannot
    // be sent.
    mosquitto_disconnect(mosq);
    mosquitto_loop_stop(mosq, true);
    mosquitto_destroy(mosq);
}

bool MqttProbe::connectAndSubscribe(const QStringList &filters)
{
    if (mosquitto_connect_async(mosq, "127.0.0.1", options.port, 30) != MOSQ_ERR_SUCCESS ||
        mosquitto_loop_start(mosq) != MOSQ_ERR_SUCCESS)
        return false;
    // connack starts at -1 and becomes 0 on acceptance, so a value above 0 is a refusal and ends
    // the wait before the ten seconds are over.
    if (!QTest::qWaitFor([this] { return isConnected() || connackCode() > 0; }, 10000) ||
        !isConnected())
        return false;
    for (const QString &filter : filters)
        mosquitto_subscribe(mosq, nullptr, filter.toUtf8().constData(), 1);
    // Each filter is a request of its own with one answer, so three filters need a count of three.
    // An empty list is done at once.
    return QTest::qWaitFor(
        [this, &filters] {
            QMutexLocker lock(&mutex);
            return subscribed >= filters.size();
        },
        10000);
}

bool MqttProbe::isConnected() const
{
    QMutexLocker lock(&mutex);
    return connected;
}

int MqttProbe::connackCode() const
{
    QMutexLocker lock(&mutex);
    return connack;
}

// Sends with QoS 1. The property list stays null when neither a response topic nor correlation
// data is given, which MQTT 3.1.1 needs: the library refuses properties there.
void MqttProbe::publish(const QString &topic, const QByteArray &payload, bool retain,
                        const QString &responseTopic, const QByteArray &correlationData)
{
    mosquitto_property *props = nullptr;
    if (!responseTopic.isEmpty())
        mosquitto_property_add_string(&props, MQTT_PROP_RESPONSE_TOPIC,
                                      responseTopic.toUtf8().constData());
    if (!correlationData.isEmpty())
        mosquitto_property_add_binary(&props, MQTT_PROP_CORRELATION_DATA,
                                      correlationData.constData(),
                                      uint16_t(correlationData.size()));
    mosquitto_publish_v5(mosq, nullptr, topic.toUtf8().constData(), int(payload.size()),
                         payload.constData(), 1, retain, props);
    // The library has taken its own copy for sending, so the list is still ours to free.
    mosquitto_property_free_all(&props);
}

QList<MqttProbe::Received> MqttProbe::messages() const
{
    QMutexLocker lock(&mutex);
    return received;
}

QList<MqttProbe::Received> MqttProbe::messages(const QString &topic) const
{
    QList<Received> on;
    // Goes through the locking overload instead of locking here; the mutex is not recursive.
    for (const Received &r : messages()) {
        if (r.topic == topic)
            on.append(r);
    }
    return on;
}

QByteArray MqttProbe::last(const QString &topic) const
{
    const QList<Received> on = messages(topic);
    // An empty payload must differ from no message at all, so a null one is turned into an empty,
    // non-null array.
    return on.isEmpty() ? QByteArray()
                        : (on.last().payload.isNull() ? QByteArray("") : on.last().payload);
}

// Forgets only the messages; connection state and subscription count stay.
void MqttProbe::clear()
{
    QMutexLocker lock(&mutex);
    received.clear();
}

// Runs again after every reconnection, so connected becomes true once more when a restarted broker
// accepts.
void MqttProbe::onConnect(mosquitto *, void *self, int rc)
{
    auto *probe = static_cast<MqttProbe *>(self);
    QMutexLocker lock(&probe->mutex);
    probe->connack = rc;
    probe->connected = rc == 0;
}

void MqttProbe::onSubscribe(mosquitto *, void *self, int, int, const int *)
{
    auto *probe = static_cast<MqttProbe *>(self);
    QMutexLocker lock(&probe->mutex);
    ++probe->subscribed;
}

void MqttProbe::onDisconnect(mosquitto *, void *self, int)
{
    auto *probe = static_cast<MqttProbe *>(self);
    QMutexLocker lock(&probe->mutex);
    probe->connected = false;
}
