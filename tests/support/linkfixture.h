#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class Kavix;
class ScriptedServer;

// A scripted server on loopback and a Kavix connected to it: the server
// sends a challenge, takes the answer, sends a verdict, then records every
// line Plumvane writes and can write lines back to it.
class LinkFixture : public QObject
{
public:
    explicit LinkFixture(const QString &nodeName = QStringLiteral("Plumvane"));
    ~LinkFixture() override;

    // The connection under test; build devices on it before start().
    Kavix *link() const { return kavix; }
    // Connects and authenticates; true once the link is ready.
    bool start(int timeoutMs = 5000);
    // Writes one line (without line feed) to Plumvane.
    void send(const QString &line);
    // True once at least count lines have been recorded.
    bool waitForLines(qsizetype count, int timeoutMs = 5000);
    // Sends a request and waits for its reply: the line that comes from the
    // request's receiver back to its sender. Returns that whole line, or an
    // empty string after the timeout. Every line stays in lines().
    QString ask(const QString &request, int timeoutMs = 5000);

    const QStringList &lines() const;
    void clearLines();
    // What the authentication answer line said.
    QString authAnswer() const;

private:
    ScriptedServer *server;
    Kavix *kavix;
    bool ready = false;
};
