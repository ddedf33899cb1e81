#pragma once

#include <QString>

// Writes run.cfg into the working directory, naming the server on loopback at
// port, the key file keys/Plumvane and the plant of tests/data/plant.cfg (or
// nothing, when withPlant is false), and reads it into the global config.
bool loadPlantConfig(quint16 port, bool withPlant = true, const QString &extra = QString());
// A loopback port that nothing listens on: a server that is not there.
quint16 unusedLoopbackPort();
// "KAVIX_IP 127.0.0.1" and "KAVIX_PORT" with such a port, as configuration lines.
QString noServerLines();
