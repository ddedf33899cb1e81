#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "link/linereader.h"

class NodeLink;
class QSocketNotifier;
class QTimer;

// One run of the client: authenticate, send the given lines (or standard
// input's), print what arrives, and finish once the link has been quiet.
class ClientSession : public QObject
{
    Q_OBJECT

public:
    ClientSession(NodeLink *link, QStringList lines, int quietMs, QObject *parent = nullptr);

    void start(const QString &host, quint16 port);

signals:
    void finished(int exitCode);

private:
    void onAuthenticated();
    void sendLine(const QString &line);
    void readStandardInput();
    void onQuiet();
    void finish(int exitCode, const QString &message = QString());

    NodeLink *link;
    QStringList lines;
    bool useStandardInput;
    bool inputDone = false;
    bool finishing = false;
    QTimer *quietTimer;
    QSocketNotifier *inputNotifier = nullptr;
    LineReader inputReader;
};
