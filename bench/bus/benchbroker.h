#pragma once

#include <QString>
#include <QTemporaryDir>

#include "common/childprocess.h"

// A mosquitto of the benchmark's own on a free loopback port, with nothing
// dropped for a subscriber that falls behind in a burst.
class BenchBroker
{
public:
    bool start();
    quint16 port() const { return listeningPort; }

    static quint16 freePort();

private:
    QTemporaryDir dir;
    ChildProcess process;
    quint16 listeningPort = 0;
};
