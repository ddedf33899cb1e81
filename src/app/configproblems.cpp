/*
 * Collects what is wrong with a configuration as a list of file, line and text. of() takes the
 * problems Config already holds, then runs the finders one after another; each appends through
 * add(), and a final sort puts the list in reading order. The keyword and number checks go by
 * tables in this code, while the skip finders reuse the reasons that PlantDescription and
 * SensorDescription attach to their lines. The plant passed in must therefore come from the same
 * Config.
 */
#include "app/configproblems.h"

#include <algorithm>

#include <QHash>
#include <QRegularExpression>

#include "access/usersfile.h"
#include "config/config.h"
#include "config/itemline.h"
#include "config/strictnumber.h"
#include "plant/plantdescription.h"
#include "plant/sensordescription.h"

namespace {

// None leaves an item unchecked; Position is an item that itself holds up to four integers and is
// split before checking.
enum class NumberKind { None, Integer, Decimal, Position };

// What each item of a plant line is read as, first item first.
QList<NumberKind> itemKinds(const QString &keyword)
{
    using K = NumberKind;
    // The box is appended after the leading items, so VALVE has 7 + 4 = 11 kinds, MFC 13 and NODE
    // 8; an entry added in front shifts the place of each later one.
    const QList<NumberKind> box{K::Integer, K::Integer, K::Integer, K::Integer};
    if (keyword == QLatin1String("VALVE"))
        return QList<K>{K::None, K::Position, K::None, K::Decimal, K::None, K::None, K::None} + box;
    if (keyword == QLatin1String("MFC"))
        return QList<K>{K::None, K::Position, K::None, K::Decimal, K::None, K::None, K::None} +
               box + QList<K>{K::Decimal, K::Decimal};
    if (keyword == QLatin1String("NODE"))
        return QList<K>{K::None, K::None, K::Decimal, K::None} + box;
    // Other keywords get an empty list, which makes the item loop in findBadNumbers do nothing.
    return {};
}

// Settings that hold one number.
NumberKind settingKind(const QString &keyword)
{
    static const QHash<QString, NumberKind> kinds{
        {QStringLiteral("VALVE_PANEL"), NumberKind::Integer},
        {QStringLiteral("DISP_PANEL"), NumberKind::Integer},
        {QStringLiteral("MFC_PANEL"), NumberKind::Integer},
        {QStringLiteral("DISP_WIDTH"), NumberKind::Integer},
        {QStringLiteral("DISP_HEIGHT"), NumberKind::Integer},
        {QStringLiteral("KAVIX_RECONNECT"), NumberKind::Decimal},
        {QStringLiteral("DEVICE_POLL"), NumberKind::Decimal},
        {QStringLiteral("CONFIRM_TIMEOUT"), NumberKind::Decimal},
        {QStringLiteral("ALARM_HISTORY_DAYS"), NumberKind::Integer},
        {QStringLiteral("ALARM_SHELVE_MAX"), NumberKind::Integer},
    };
    return kinds.value(keyword, NumberKind::None);
}

bool readsWhole(const QString &word, NumberKind kind)
{
    // toInt refuses trailing characters, so 12ms and 3.5 both fail as Integer; other kinds go to
    // strictNumber.
    bool ok = false;
    if (kind == NumberKind::Integer)
        word.toInt(&ok);
    else
        ok = strictNumber(word).has_value();
    return ok;
}

// The words of a panel position that are not whole numbers.
QStringList badPositionWords(QString position)
{
    QStringList bad;
    QString word;
    // Looks at the first four words and passes over missing ones: 10, x, 30 and 4.5 give x and
    // 4.5.
    for (int i = 0; i < 4; ++i) {
        position = takeFirstItem(position, word);
        if (!word.isEmpty() && !readsWhole(word, NumberKind::Integer))
            bad << word;
    }
    return bad;
}

QStringList takeItems(QString line, qsizetype count)
{
    // The result has exactly count entries, which lets callers index it, or take constFirst()
    // after asking for 1, without a size check.
    QStringList items;
    QString item;
    for (qsizetype i = 0; i < count; ++i) {
        line = takeFirstItem(line, item);
        items << item;
    }
    return items;
}

QString notANumber(const QString &keyword, const QString &line, const QString &word)
{
    // The three-argument arg() fills all places in one pass, so a %1 inside the configuration text
    // stays as it is. The word 12a for DISP_WIDTH gives: Doubting DISP_WIDTH [12a] : "12a" is not
    // a number.
    return QStringLiteral("Doubting %1 [%2] : \"%3\" is not a number")
        .arg(keyword, line.simplified(), word);
}

QString skipText(const QString &keyword, const PlantDescription::Line &line)
{
    return QStringLiteral("Skipping %1 [%2] : %3")
        .arg(keyword, line.text.simplified(), line.skipped);
}

} // namespace

ConfigProblems ConfigProblems::of(const Config &config)
{
    return of(config, PlantDescription::fromConfig(config));
}

ConfigProblems ConfigProblems::of(const Config &config, const PlantDescription &plant)
{
    ConfigProblems found;
    // For these entries rest is taken as the message itself, not as the items after a keyword.
    for (const Config::Line &line : config.problems())
        found.add(line.file, line.number, line.rest);
    found.findUnknownKeywords(config);
    found.findBadNumbers(config);
    found.findPlantSkips(plant);
    found.findSensorSkips(config, plant);
    found.findUsersFileProblem(config);
    // Has to come last, since the finders append in their own order; that order still decides
    // between problems of one line.
    found.putInReadingOrder(config);
    return found;
}

const QStringList &ConfigProblems::knownKeywords()
{
    // A keyword read elsewhere but absent here is reported as unknown on each line of a file that
    // uses it.
    static const QStringList keywords{
        // The plant.
        QStringLiteral("VALVE"), QStringLiteral("MFC"), QStringLiteral("NODE"),
        QStringLiteral("CONNECT"), QStringLiteral("KAVIX_CH"), QStringLiteral("EXCLUSIVE"),
        QStringLiteral("COND_TO_OPEN"), QStringLiteral("COND_TO_CLOSE"),
        QStringLiteral("TIME_TO_OPEN"), QStringLiteral("TIME_TO_CLOSE"), QStringLiteral("SENSOR"),
        QStringLiteral("TRIP"), QStringLiteral("SUPPLY"),
        // The window and the diagram.
        QStringLiteral("VALVE_PANEL"), QStringLiteral("DISP_PANEL"), QStringLiteral("MFC_PANEL"),
        QStringLiteral("DISP_WIDTH"), QStringLiteral("DISP_HEIGHT"), QStringLiteral("DEVICE_POLL"),
        QStringLiteral("CONFIRM_TIMEOUT"), QStringLiteral("MAX_FLOW"),
        // The link.
        QStringLiteral("KAVIX_IP"), QStringLiteral("KAVIX_PORT"), QStringLiteral("KEY_FILE_NAME"),
        QStringLiteral("NAME_ON_KAVIX"), QStringLiteral("KAVIX_CLIENTS"),
        QStringLiteral("KAVIX_RECONNECT"),
        // Logs and alarms.
        QStringLiteral("LOG_MAX_MB"), QStringLiteral("LOG_KEEP"),
        QStringLiteral("ALARM_HISTORY_DAYS"), QStringLiteral("ALARM_PRIORITY"),
        QStringLiteral("ALARM_DELAY"), QStringLiteral("ALARM_SHELVE_MAX"),
        QStringLiteral("ALARM_SOUND"),
        // Procedures.
        QStringLiteral("FLOW_UNIT"), QStringLiteral("SEQUENCE_DIR"),
        // Users and confirmation.
        QStringLiteral("USERS_FILE"), QStringLiteral("USER_IDLE_LOGOUT"),
        QStringLiteral("REMOTE_DEFAULT"), QStringLiteral("CONFIRM_VALVE"),
        QStringLiteral("CONFIRM_REMOTE"), QStringLiteral("CONFIRM_STOP_ALL_RELEASE"),
        // The message bus.
        QStringLiteral("MQTT_HOST"), QStringLiteral("MQTT_PORT"), QStringLiteral("MQTT_CLIENT_ID"),
        QStringLiteral("MQTT_USER"), QStringLiteral("MQTT_PASSWORD_FILE"),
        QStringLiteral("MQTT_KEEPALIVE"), QStringLiteral("MQTT_FORMAT"),
        QStringLiteral("MQTT_TOPIC_ROOT"), QStringLiteral("MQTT_SPARKPLUG_GROUP"),
        QStringLiteral("MQTT_COMMANDS"), QStringLiteral("MQTT_FLOW_UNIT"),
        QStringLiteral("MQTT_TLS_CA"), QStringLiteral("MQTT_TLS_CERT"),
        QStringLiteral("MQTT_TLS_KEY"),
        // A comment block's end.
        QStringLiteral("%COMMENT")};
    return keywords;
}

QStringList ConfigProblems::messages() const
{
    QStringList texts;
    for (const Problem &problem : problems)
        texts << message(problem);
    return texts;
}

QString ConfigProblems::message(const Problem &problem)
{
    // For example, plant.cfg, 12 and Unknown keyword VALV become plant.cfg:12: Unknown keyword
    // VALV.
    return QStringLiteral("%1:%2: %3").arg(problem.file).arg(problem.line).arg(problem.text);
}

void ConfigProblems::add(const QString &file, qsizetype line, const QString &text, bool logged)
{
    problems.append({file, line, text, logged});
}

void ConfigProblems::findUnknownKeywords(const Config &config)
{
    for (const Config::Line &line : config.allLines()) {
        // The command line's options are settings of their own.
        if (line.file.isEmpty() || knownKeywords().contains(line.key))
            continue;
        add(line.file, line.number, QStringLiteral("Unknown keyword %1").arg(line.key));
    }
}

void ConfigProblems::findBadNumbers(const Config &config)
{
    for (const Config::Line &line : config.allLines()) {
        if (line.file.isEmpty())
            continue;
        QStringList bad;
        // No keyword is in both tables, so a line goes through the single-value check or the item
        // check, not both.
        if (const NumberKind kind = settingKind(line.key); kind != NumberKind::None) {
            // Only the first item counts, and an empty one is not called a bad number.
            const QString value = takeItems(line.rest, 1).constFirst();
            if (!value.isEmpty() && !readsWhole(value, kind))
                bad << value;
        }
        const QList<NumberKind> kinds = itemKinds(line.key);
        const QStringList items = takeItems(line.rest, kinds.size());
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            // Items missing at the end read as empty, as the plant expects.
            if (kinds.at(i) == NumberKind::None || items.at(i).isEmpty())
                continue;
            // A position is reported word by word, so one item can yield up to four problems.
            if (kinds.at(i) == NumberKind::Position)
                bad << badPositionWords(items.at(i));
            else if (!readsWhole(items.at(i), kinds.at(i)))
                bad << items.at(i);
        }
        for (const QString &word : std::as_const(bad))
            add(line.file, line.number, notANumber(line.key, line.rest, word));
    }
}

void ConfigProblems::findPlantSkips(const PlantDescription &plant)
{
    // An empty skipped text means the line was accepted. The last argument marks the problem as
    // already in the message log.
    const auto note = [this](const QString &keyword, const PlantDescription::Line &line) {
        if (!line.skipped.isEmpty())
            add(line.at.file, line.at.line, skipText(keyword, line), true);
    };
    for (const PlantDescription::ConditionGroup &group : plant.conditions())
        note(group.opening ? QStringLiteral("COND_TO_OPEN") : QStringLiteral("COND_TO_CLOSE"),
             group.line);
    for (const PlantDescription::Link &link : plant.links())
        note(QStringLiteral("CONNECT"), link.line);
    for (const PlantDescription::Timing &timing : plant.timings())
        note(timing.opening ? QStringLiteral("TIME_TO_OPEN") : QStringLiteral("TIME_TO_CLOSE"),
             timing.line);
    for (const PlantDescription::Channel &channel : plant.channels())
        note(QStringLiteral("KAVIX_CH"), channel.line);
    // A group keeps the valves it finds; the others are only told.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (const PlantDescription::Exclusive &group : plant.exclusives()) {
        // Word i belongs to valves entry i, and a negative entry is a name that was not found:
        // words V1 V9 V3 with 0, -1, 2 report only V9. These problems keep logged false.
        const QStringList words = group.line.text.simplified().split(blanks);
        for (qsizetype i = 0; i < group.valves.size() && i < words.size(); ++i) {
            if (group.valves.at(i) >= 0)
                continue;
            add(group.line.at.file, group.line.at.line,
                QStringLiteral("Doubting EXCLUSIVE [%1] : no device VALVE %2")
                    .arg(group.line.text.simplified(), words.at(i)));
        }
    }
}

// The sensors' lines, which the sensors' part of the panel logs as it skips them.
void ConfigProblems::findSensorSkips(const Config &config, const PlantDescription &plant)
{
    // Parsed here just for the skip reasons; the description is dropped at the end of the method.
    const SensorDescription sensors = SensorDescription::fromConfig(config, plant);
    const auto note = [this](const QString &keyword, const PlantDescription::Line &line) {
        if (!line.skipped.isEmpty())
            add(line.at.file, line.at.line, skipText(keyword, line), true);
    };
    for (const SensorDescription::Sensor &sensor : sensors.sensors())
        note(QStringLiteral("SENSOR"), sensor.line);
    for (const SensorDescription::Trip &trip : sensors.trips())
        note(QStringLiteral("TRIP"), trip.line);
    for (const SensorDescription::Supply &supply : sensors.supplies())
        note(QStringLiteral("SUPPLY"), supply.line);
}

// Read as the start reads it, at the line that names it.
void ConfigProblems::findUsersFileProblem(const Config &config)
{
    const QList<Config::Line> lines = config.lines(QStringLiteral("USERS_FILE"));
    const QString path = config.value(QStringLiteral("USERS_FILE"), QString());
    // Without a path or a USERS_FILE line there is nothing to check, and the early return also
    // keeps last() off an empty list.
    if (lines.isEmpty() || path.isEmpty())
        return;
    // Only the error matters; what was read is thrown away.
    UsersFile file;
    QString error;
    if (!file.read(path, &error))
        add(lines.last().file, lines.last().number, error);
}

// File by file as reading met them, line by line within a file.
void ConfigProblems::putInReadingOrder(const Config &config)
{
    // Files rank by first appearance among the lines; those named only by a problem follow, so
    // every problem's file has a rank.
    QStringList files;
    const auto meet = [&files](const QString &file) {
        if (!files.contains(file))
            files << file;
    };
    for (const Config::Line &line : config.allLines())
        meet(line.file);
    for (const Problem &problem : std::as_const(problems))
        meet(problem.file);
    // Problems a.cfg:7, b.cfg:3 and a.cfg:2 come out as a.cfg:2, a.cfg:7, b.cfg:3. A stable sort
    // keeps those of one line in the order they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [&files](const Problem &a, const Problem &b) {
                         const qsizetype fileA = files.indexOf(a.file);
                         const qsizetype fileB = files.indexOf(b.file);
                         return fileA != fileB ? fileA < fileB : a.line < b.line;
                     });
}
