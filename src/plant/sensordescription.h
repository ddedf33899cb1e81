#pragma once

#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "plant/plantdescription.h"

class Config;

// The "SENSOR", "TRIP" and "SUPPLY" lines of the configuration, read once
// beside the plant they refer to. Every line that is not (wholly) used says
// why, in the plant's diagnostics.
class SensorDescription
{
public:
    using Line = PlantDescription::Line;

    enum Kind { Pressure, Gas, Flow, Switch };
    enum Condition { HighHigh, LowLow, High, Low, Bad, NoAnswer };

    struct Sensor
    {
        Line line;
        QString name;
        QString devNode;
        QString devChannel;
        Kind kind = Pressure;
        QString unit;
        std::optional<double> lowLimit;
        std::optional<double> low;
        std::optional<double> high;
        std::optional<double> highLimit;
        int diagX = 0;
        int diagY = 0;
        int diagHalfW = 0;
        int diagHalfH = 0;

        // From zero and every limit set to the furthest of them: the bar's
        // scale and the base of the deadband.
        double rangeLow() const;
        double rangeHigh() const;
    };

    // The valves are plant devices, in the order Stop All walks them.
    struct Trip
    {
        Line line;
        int sensor = -1;
        Condition condition = HighHigh;
        QList<int> valves;
    };

    struct Supply
    {
        Line line;
        int sensor = -1;
        int valve = -1;
        double full = 0;
        double empty = 0;
    };

    static SensorDescription fromConfig(const Config &config, const PlantDescription &plant);

    const QList<Sensor> &sensors() const { return sensorList; }
    const QList<Trip> &trips() const { return tripList; }
    const QList<Supply> &supplies() const { return supplyList; }
    // -1 when no sensor has the name.
    int find(const QString &name) const { return byName.value(name, -1); }
    QList<Line> skippedLines() const;
    // "FILE:LINE: Skipping KEYWORD [text] : reason" for every skipped line.
    QStringList problems() const;

    static QString kindWord(Kind kind);
    static QString conditionWord(Condition condition);
    static std::optional<Condition> conditionOfWord(const QString &word);

private:
    void readSensors(const Config &config);
    void readTrips(const Config &config, const PlantDescription &plant);
    void readSupplies(const Config &config, const PlantDescription &plant);
    QString sensorProblem(const QStringList &items, Sensor &sensor) const;
    QString supplyProblem(const QStringList &words, const PlantDescription &plant,
                          Supply &supply) const;
    QString conditionProblem(const Sensor &sensor, Condition condition) const;

    QList<Sensor> sensorList;
    QList<Trip> tripList;
    QList<Supply> supplyList;
    QHash<QString, int> byName;
};
