/*
 * Writes configuration text to a file in a temporary directory and reads it back through Config
 * into a plant and its sensors, so tests meet the real reading path with real line numbers.
 */
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include "config/config.h"
#include "plant/plantdescription.h"
#include "plant/sensordescription.h"

// A plant written to a file and read as the panel reads it.
struct SensorFixture
{
    // Valves 1 to 4, the order Stop All walks them.
    static QByteArray valves()
    {
        return "VALVE 2 \"0 0 1 1\" Ar 1 L2 vb ch2 1 1 1 1\n"
               "VALVE 4 \"0 1 1 1\" O2 1 L4 vb ch4 1 1 1 1\n"
               "VALVE 1 \"0 2 1 1\" N2 1 L1 vb ch1 1 1 1 1\n"
               "VALVE 3 \"0 3 1 1\" N2 1 L3 vb ch3 1 1 1 1\n";
    }

    void read(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("plant.cfg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write %s", qPrintable(path));
        file.write(text);
        // Closed first, so the text is on disk when Config reads it.
        file.close();
        Config settings;
        settings.readFile(path);
        plant = PlantDescription::fromConfig(settings);
        // Needs the finished plant, because TRIP and SUPPLY lines name valves in it.
        sensors = SensorDescription::fromConfig(settings, plant);
    }

    QString path() const { return dir.filePath(QStringLiteral("plant.cfg")); }

    QTemporaryDir dir;
    PlantDescription plant;
    SensorDescription sensors;
};
