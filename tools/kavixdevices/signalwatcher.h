#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the event loop: the handler
// only writes the number to a socket pair, which a notifier reads.
class SignalWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SignalWatcher(QObject *parent = nullptr);
    ~SignalWatcher() override;

    bool isWatching() const { return notifier != nullptr; }

signals:
    void signalled(int number);

private:
    static void handle(int number);
    void readSignal();

    QSocketNotifier *notifier = nullptr;
};
