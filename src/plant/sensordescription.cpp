/*
 * Parses sensor, trip and supply lines into lists and checks each value on the way. Sensors come
 * first, because trips and supplies refer to them by index in the sensor list. A rejected line
 * stays in its list with the reason in line.skipped, and a rejected trip or supply also has sensor
 * -1. The diagnostics are gathered from those reasons afterwards, so reading never stops at a bad
 * line.
 */
#include "plant/sensordescription.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "config/config.h"
#include "config/itemline.h"
#include "config/strictnumber.h"

namespace {

// Four items of identity, then four limits at 4 to 7 and four place numbers at 8 to 11;
// sensorProblem indexes the items by these positions.
const int sensorItems = 12;

// Gives count items, and one more with the remaining text when the line is longer. The caller
// tells a long line by the size and a short one by an empty last item.
QStringList takeItems(QString line, int count)
{
    QStringList items;
    QString item;
    for (int i = 0; i < count; ++i) {
        line = takeFirstItem(line, item);
        items << item;
    }
    if (!isBlankLine(line))
        items << line.trimmed();
    return items;
}

// Accepts whole numbers only: 7.5 differs from its truncation 7 and is refused, as is NaN, which
// equals nothing. The bound of 1e9 refuses infinity and keeps the cast within the range of an int.
std::optional<int> strictInt(const QString &word)
{
    const std::optional<double> number = strictNumber(word);
    if (!number || *number != std::trunc(*number) || std::fabs(*number) > 1e9)
        return std::nullopt;
    return static_cast<int>(*number);
}

// The order matches both the items on the line and the pointer arrays in sensorProblem, which
// share one loop index with these names.
const char *const limitNames[] = {"LOW_LIMIT", "LOW", "HIGH", "HIGH_LIMIT"};
const char *const placeNames[] = {"X", "Y", "W", "H"};

QString notANumber(const char *what, const QString &word)
{
    return QStringLiteral("%1 is not a number: %2").arg(QLatin1String(what), word);
}

// The last three texts go in with one arg call, so a "%5" inside the configuration line is not
// taken for a place to fill.
QString problem(const char *keyword, const PlantDescription::Line &line)
{
    return QStringLiteral("%1:%2: Skipping %3 [%4] : %5")
        .arg(line.at.file)
        .arg(line.at.line)
        .arg(QLatin1String(keyword), line.text.simplified(), line.skipped);
}

} // namespace

// An unset limit counts as zero, which the range includes anyway. Limits of -5 and 20 give -5 here
// and 20 in rangeHigh; limits of 5 and 20 give 0 and 20. Without limits both ends are 0, except
// that a switch reaches 1.
double SensorDescription::Sensor::rangeLow() const
{
    double result = 0;
    for (const std::optional<double> &limit : {lowLimit, low, high, highLimit})
        result = std::min(result, limit.value_or(0));
    return result;
}

double SensorDescription::Sensor::rangeHigh() const
{
    double result = 0;
    for (const std::optional<double> &limit : {lowLimit, low, high, highLimit})
        result = std::max(result, limit.value_or(0));
    // A switch reads 0 or 1.
    return kind == Switch ? 1 : result;
}

SensorDescription SensorDescription::fromConfig(const Config &config, const PlantDescription &plant)
{
    SensorDescription description;
    description.readSensors(config);
    description.readTrips(config, plant);
    description.readSupplies(config, plant);
    return description;
}

// sensorProblem compares the configuration with these words, so changing one changes what a SENSOR
// line accepts.
QString SensorDescription::kindWord(Kind kind)
{
    switch (kind) {
    case Pressure:
        return QStringLiteral("pressure");
    case Gas:
        return QStringLiteral("gas");
    case Flow:
        return QStringLiteral("flow");
    case Switch:
        return QStringLiteral("switch");
    }
    return QString();
}

QString SensorDescription::conditionWord(Condition condition)
{
    switch (condition) {
    case HighHigh:
        return QStringLiteral("HH");
    case LowLow:
        return QStringLiteral("LL");
    case High:
        return QStringLiteral("H");
    case Low:
        return QStringLiteral("L");
    case Bad:
        return QStringLiteral("BAD");
    case NoAnswer:
        return QStringLiteral("NO_ANSWER");
    }
    return QString();
}

// Tries the conditions one by one against conditionWord, so the two cannot drift apart. A new
// condition has to join this list, or its word is not recognised. Case matters.
std::optional<SensorDescription::Condition> SensorDescription::conditionOfWord(const QString &word)
{
    for (const Condition condition : {HighHigh, LowLow, High, Low, Bad, NoAnswer}) {
        if (word == conditionWord(condition))
            return condition;
    }
    return std::nullopt;
}

void SensorDescription::readSensors(const Config &config)
{
    for (const Config::Line &line : config.lines(QStringLiteral("SENSOR"))) {
        Sensor sensor;
        sensor.line = PlantDescription::lineOf(line);
        sensor.line.skipped = sensorProblem(takeItems(line.rest, sensorItems), sensor);
        // Only an accepted sensor gets a name entry, so a trip cannot refer to a rejected one and
        // the name stays free for a later line. The size before the append is the sensor's index;
        // rejected lines count too, so after one bad line the next sensor has index 1.
        if (sensor.line.skipped.isEmpty())
            byName.insert(sensor.name, sensorList.size());
        sensorList << sensor;
    }
}

// Returns the reason for rejecting the line, or an empty text. The sensor is filled while the
// checks run, so a rejected one keeps what was read up to the failure.
QString SensorDescription::sensorProblem(const QStringList &items, Sensor &sensor) const
{
    if (items.size() > sensorItems)
        return QStringLiteral("more items than NAME NODE[.CHANNEL] KIND UNIT LOW_LIMIT LOW HIGH "
                              "HIGH_LIMIT X Y W H: %1")
            .arg(items.last());
    if (items.last().isEmpty())
        return QStringLiteral(
            "needs NAME NODE[.CHANNEL] KIND UNIT LOW_LIMIT LOW HIGH HIGH_LIMIT X Y W H");
    sensor.name = items[0];
    // Interlock lines tell a sensor from a device by this.
    if (strictNumber(sensor.name))
        return QStringLiteral("the name %1 is a number").arg(sensor.name);
    if (const int other = find(sensor.name); other >= 0)
        return QStringLiteral("the name %1 is taken by line %2")
            .arg(sensor.name)
            .arg(sensorList[other].line.at.line);
    // Only the first dot splits: "A.B.C" is node A with channel "B.C". "A" alone is a node without
    // a channel, while "A." and ".B" are refused.
    const qsizetype dot = items[1].indexOf(QLatin1Char('.'));
    sensor.devNode = items[1].left(dot);
    sensor.devChannel = dot < 0 ? QString() : items[1].mid(dot + 1);
    if (sensor.devNode.isEmpty() || (dot >= 0 && sensor.devChannel.isEmpty()))
        return QStringLiteral("no node in %1").arg(items[1]);
    bool known = false;
    for (const Kind kind : {Pressure, Gas, Flow, Switch}) {
        if (items[2] == kindWord(kind)) {
            sensor.kind = kind;
            known = true;
        }
    }
    if (!known)
        return QStringLiteral("the kind %1 is none of pressure, gas, flow, switch").arg(items[2]);
    sensor.unit = items[3];
    std::optional<double> *limits[] = {&sensor.lowLimit, &sensor.low, &sensor.high,
                                       &sensor.highLimit};
    // Holds the last limit that was set, so a "-" leaves a gap without breaking the comparison. "-
    // 5 - 9" passes because 9 is above 5; "10 - 10 -" fails because equal limits do not rise.
    std::optional<double> previous;
    for (int i = 0; i < 4; ++i) {
        const QString &word = items[4 + i];
        if (word == QLatin1String("-"))
            continue;
        *limits[i] = strictNumber(word);
        if (!*limits[i])
            return notANumber(limitNames[i], word);
        if (sensor.kind == Switch)
            return QStringLiteral("a switch takes no limits: %1 %2")
                .arg(QLatin1String(limitNames[i]), word);
        if (previous && **limits[i] <= *previous)
            return QStringLiteral("the limits do not rise: %1 %2")
                .arg(QLatin1String(limitNames[i]), word);
        previous = *limits[i];
    }
    int *place[] = {&sensor.diagX, &sensor.diagY, &sensor.diagHalfW, &sensor.diagHalfH};
    for (int i = 0; i < 4; ++i) {
        const std::optional<int> number = strictInt(items[8 + i]);
        if (!number)
            return notANumber(placeNames[i], items[8 + i]);
        *place[i] = *number;
    }
    return QString();
}

// An empty text means the condition can be used with this sensor. With the limits "- 5 - 9" the
// conditions L and HH pass, while LL and H have no limit to compare with. NO_ANSWER needs no limit
// and fits every kind.
QString SensorDescription::conditionProblem(const Sensor &sensor, Condition condition) const
{
    const bool isSwitch = sensor.kind == Switch;
    std::optional<double> limit;
    switch (condition) {
    case Bad:
        return isSwitch ? QString() : QStringLiteral("only a switch is BAD");
    case NoAnswer:
        return QString();
    case HighHigh:
        limit = sensor.highLimit;
        break;
    case LowLow:
        limit = sensor.lowLimit;
        break;
    case High:
        limit = sensor.high;
        break;
    case Low:
        limit = sensor.low;
        break;
    }
    if (isSwitch)
        return QStringLiteral("a switch has no %1 limit").arg(conditionWord(condition));
    if (!limit)
        return QStringLiteral("%1 has no %2 limit").arg(sensor.name, conditionWord(condition));
    return QString();
}

void SensorDescription::readTrips(const Config &config, const PlantDescription &plant)
{
    for (const Config::Line &line : config.lines(QStringLiteral("TRIP"))) {
        Trip trip;
        trip.line = PlantDescription::lineOf(line);
        const QStringList words = PlantDescription::wordsBeforeHash(line.rest);
        // A reference into the trip, so the reason has to be written before the trip is copied
        // into the list.
        QString &skipped = trip.line.skipped;
        if (words.size() < 3) {
            skipped = QStringLiteral("needs SENSOR CONDITION N...");
        } else if (trip.sensor = find(words[0]); trip.sensor < 0) {
            skipped = QStringLiteral("no sensor %1").arg(words[0]);
        } else if (const std::optional<Condition> condition = conditionOfWord(words[1]);
                   !condition) {
            skipped = QStringLiteral("the condition %1 is none of HH, LL, H, L, BAD, NO_ANSWER")
                          .arg(words[1]);
        } else {
            trip.condition = *condition;
            skipped = conditionProblem(sensorList[trip.sensor], trip.condition);
        }
        if (!skipped.isEmpty()) {
            // The sensor may have been found before the condition failed; the reset marks the
            // whole trip as unused.
            trip.sensor = -1;
            tripList << trip;
            continue;
        }
        // A valve the plant lacks is left out; the others still close.
        QStringList missing;
        for (qsizetype i = 2; i < words.size(); ++i) {
            // A word that is no whole number counts as a missing valve, just like a number the
            // plant does not have.
            const std::optional<int> number = strictInt(words[i]);
            const int valve = number ? plant.find(Valve, *number) : -1;
            if (valve < 0)
                missing << words[i];
            else if (!trip.valves.contains(valve))
                trip.valves << valve;
        }
        // Indexes sort into the plant's order, whatever order the line names the valves in.
        std::sort(trip.valves.begin(), trip.valves.end());
        // Only a trip left with no valve is dropped. If 1 and 2 exist and 99 does not, the trip
        // keeps two valves and its sensor, yet skipped says that 99 was left out. A text in
        // skipped therefore does not mean an unused trip; sensor -1 does.
        if (trip.valves.isEmpty()) {
            trip.sensor = -1;
            skipped = QStringLiteral("no VALVE %1").arg(missing.join(QStringLiteral(", ")));
        } else if (!missing.isEmpty()) {
            skipped =
                QStringLiteral("no VALVE %1: left out").arg(missing.join(QStringLiteral(", ")));
        }
        tripList << trip;
    }
}

void SensorDescription::readSupplies(const Config &config, const PlantDescription &plant)
{
    for (const Config::Line &line : config.lines(QStringLiteral("SUPPLY"))) {
        Supply supply;
        supply.line = PlantDescription::lineOf(line);
        supply.line.skipped =
            supplyProblem(PlantDescription::wordsBeforeHash(line.rest), plant, supply);
        if (!supply.line.skipped.isEmpty()) {
            // Either index may already be set when a later check fails, so both are cleared.
            supply.sensor = -1;
            supply.valve = -1;
        }
        supplyList << supply;
    }
}

QString SensorDescription::supplyProblem(const QStringList &words, const PlantDescription &plant,
                                         Supply &supply) const
{
    if (words.size() != 4)
        return QStringLiteral("needs SENSOR N FULL EMPTY");
    supply.sensor = find(words[0]);
    if (supply.sensor < 0)
        return QStringLiteral("no sensor %1").arg(words[0]);
    if (sensorList[supply.sensor].kind != Pressure)
        return QStringLiteral("%1 is no pressure sensor").arg(words[0]);
    // Rejected supplies have sensor -1 and never match here, so a faulty line does not block a
    // correct one for the same sensor. Several sensors may share one valve.
    for (const Supply &other : supplyList) {
        if (other.sensor == supply.sensor)
            return QStringLiteral("%1 is tied to a source by line %2")
                .arg(words[0])
                .arg(other.line.at.line);
    }
    const std::optional<int> number = strictInt(words[1]);
    if (!number)
        return notANumber("N", words[1]);
    supply.valve = plant.find(Valve, *number);
    if (supply.valve < 0)
        return QStringLiteral("no device VALVE %1").arg(words[1]);
    const std::optional<double> full = strictNumber(words[2]);
    if (!full)
        return notANumber("FULL", words[2]);
    const std::optional<double> empty = strictNumber(words[3]);
    if (!empty)
        return notANumber("EMPTY", words[3]);
    // Equal values are refused too, so the span from empty to full is above zero for an accepted
    // supply.
    if (*full <= *empty)
        return QStringLiteral("FULL %1 is not above EMPTY %2").arg(words[2], words[3]);
    supply.full = *full;
    supply.empty = *empty;
    return QString();
}

// Sorted by keyword and not by place in the file: sensors, then trips, then supplies. Trips that
// only lost some valves are included.
QList<SensorDescription::Line> SensorDescription::skippedLines() const
{
    QList<Line> skipped;
    for (const Sensor &sensor : sensorList) {
        if (!sensor.line.skipped.isEmpty())
            skipped << sensor.line;
    }
    for (const Trip &trip : tripList) {
        if (!trip.line.skipped.isEmpty())
            skipped << trip.line;
    }
    for (const Supply &supply : supplyList) {
        if (!supply.line.skipped.isEmpty())
            skipped << supply.line;
    }
    return skipped;
}

// Walks the lists in the same order as skippedLines, so the two results match entry by entry.
QStringList SensorDescription::problems() const
{
    QStringList texts;
    for (const Sensor &sensor : sensorList) {
        if (!sensor.line.skipped.isEmpty())
            texts << problem("SENSOR", sensor.line);
    }
    for (const Trip &trip : tripList) {
        if (!trip.line.skipped.isEmpty())
            texts << problem("TRIP", trip.line);
    }
    for (const Supply &supply : supplyList) {
        if (!supply.line.skipped.isEmpty())
            texts << problem("SUPPLY", supply.line);
    }
    return texts;
}
