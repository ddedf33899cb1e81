#pragma once

#include <atomic>
#include <mutex>

#include <QByteArray>
#include <QSet>

struct mosquitto;

// Counts what arrives under a filter, on libmosquitto's own thread, so that
// the subscriber never waits on the event loop of the benchmark.
class SubscriberCounter
{
public:
    SubscriberCounter(quint16 port, const QByteArray &filter);
    ~SubscriberCounter();
    SubscriberCounter(const SubscriberCounter &) = delete;
    SubscriberCounter &operator=(const SubscriberCounter &) = delete;

    bool waitSubscribed();
    // Runs the caller's event loop until `expected` arrived; false after the time limit.
    bool waitFor(int expected, int limitMs);
    // Runs the caller's event loop until a message on `topic` arrived (bounded).
    bool waitForTopic(const QByteArray &topic, int limitMs);
    int count() const { return received; }

private:
    bool seen(const QByteArray &topic);

    mosquitto *mosq = nullptr;
    QByteArray filter;
    std::atomic<int> received{0};
    std::atomic<bool> subscribed{false};
    std::mutex topicsLock;
    QSet<QByteArray> topics;
};
