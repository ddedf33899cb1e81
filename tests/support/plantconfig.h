#pragma once

#include <QString>

// Writes run.cfg into the working directory, naming the server on loopback at
// port, the key file keys/Plumvane and the plant of tests/data/plant.cfg (or
// nothing, when withPlant is false), and reads it into the global config.
bool loadPlantConfig(quint16 port, bool withPlant = true, const QString &extra = QString());
