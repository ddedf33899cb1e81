#pragma once

#include <functional>

#include <QObject>
#include <QString>
#include <QStringList>

class NodeLink;

// A node of its own on a real kavix-server, for tests that play the valve
// blocks, the controllers or a client: records every line it receives.
class TestNode : public QObject
{
    Q_OBJECT

public:
    TestNode(const QString &name, const QString &keysDir);
    ~TestNode() override;

    // Connects and authenticates (bounded wait).
    bool start(quint16 port);
    void send(const QString &line);
    // Sends a request and returns the reply line from its receiver, or an
    // empty string after the timeout.
    QString ask(const QString &request, int timeoutMs = 5000);
    // Waits until a received line satisfies the test; returns it or "".
    QString waitFor(const std::function<bool(const QString &)> &test, int timeoutMs = 5000);
    QString waitForLineStarting(const QString &prefix, int timeoutMs = 5000);

    const QStringList &lines() const { return received; }
    void clearLines() { received.clear(); }

private:
    NodeLink *link;
    QStringList received;
};
