#pragma once

#include <QString>
#include <QStringList>

// A generated plant: its configuration text and what a benchmark needs to
// address it.
struct PlantShape
{
    QString text;
    // A plant that is not generated has a name.
    QString name;
    int devices = 0;
    int valves = 0;
    int mfcs = 0;
    int plainNodes = 0;
    int connections = 0;
    // Channel at the far end of the longest chain, and the gas that only the
    // chain's first source carries: a SetGas there walks the whole plant.
    QString deepChannel;
    QString deepGas;
    int deepPathValves = 0;
    // Source paths upstream of the deep channel.
    int deepPaths = 0;
    QStringList mfcAddresses;
    QString valveNode;
    QString mfcNode;
};
