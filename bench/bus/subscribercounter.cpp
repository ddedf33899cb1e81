/*
 * Subscribes to one filter and counts the messages on a thread of libmosquitto, while the
 * benchmark's thread polls the results. The counter and the subscribed flag are atomic and the
 * topic set has a mutex, since both threads use them. Callers wait for the subscription before
 * they publish, as earlier messages could be missed.
 */
#include "bus/subscribercounter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <mosquitto.h>

SubscriberCounter::SubscriberCounter(quint16 port, const QByteArray &filter) : filter(filter)
{
    mosq = mosquitto_new(nullptr, true, this);
    mosquitto_message_callback_set(mosq, [](mosquitto *, void *self, const mosquitto_message *m) {
        auto *counter = static_cast<SubscriberCounter *>(self);
        ++counter->received;
        const std::lock_guard<std::mutex> lock(counter->topicsLock);
        // Topics are few (one per device); the set stays small.
        counter->topics.insert(QByteArray(m->topic));
    });
    mosquitto_subscribe_callback_set(mosq, [](mosquitto *, void *self, int, int, const int *) {
        static_cast<SubscriberCounter *>(self)->subscribed = true;
    });
    // Subscribing here, and not right after the connect call, waits for the broker's answer and
    // repeats the subscription after a reconnect.
    mosquitto_connect_callback_set(mosq, [](mosquitto *m, void *self, int) {
        mosquitto_subscribe(m, nullptr, static_cast<SubscriberCounter *>(self)->filter.constData(),
                            1);
    });
    mosquitto_connect(mosq, "127.0.0.1", port, 30);
    mosquitto_loop_start(mosq);
}

SubscriberCounter::~SubscriberCounter()
{
    // The thread is stopped before the handle is freed, as its callbacks use this object.
    mosquitto_disconnect(mosq);
    mosquitto_loop_stop(mosq, true);
    mosquitto_destroy(mosq);
}

bool SubscriberCounter::waitSubscribed()
{
    // Up to 200 pauses of 10 ms, about two seconds, without running the event loop.
    for (int i = 0; i < 200 && !subscribed; ++i)
        QThread::msleep(10);
    return subscribed;
}

bool SubscriberCounter::waitFor(int expected, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (received < expected && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return received >= expected;
}

bool SubscriberCounter::waitForTopic(const QByteArray &topic, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!seen(topic) && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return seen(topic);
}

bool SubscriberCounter::seen(const QByteArray &topic)
{
    const std::lock_guard<std::mutex> lock(topicsLock);
    return topics.contains(topic);
}
