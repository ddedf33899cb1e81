/*
 * Turns the sections of the configuration into lists of records that refer to devices by their
 * position in one device list. Valves are read first and the interlock sections right after them,
 * so those can find valves only; controllers, nodes and the remaining sections follow. A link,
 * condition, timing or channel line that names an unknown device stays in its list with a reason,
 * and skippedLines() gathers these at the end. Lookups go through a hash that is filled while the
 * devices are read.
 */
#include "plant/plantdescription.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include "config/config.h"
#include "config/itemline.h"
#include "config/strictnumber.h"
#include "plant/deviceref.h"

namespace {

// The result has exactly `count` entries even for a short line, so callers may index it without
// checking its size.
QStringList takeItems(QString line, int count)
{
    QStringList items;
    QString item;
    for (int i = 0; i < count; ++i) {
        line = takeFirstItem(line, item);
        items << item;
    }
    return items;
}

// The settings sections split at white space; quotes mean nothing there.
QStringList splitWords(const QString &text)
{
    // simplified() removes blanks at both ends, so no empty words arise there. Text without any
    // word still gives one empty word, so the list is never empty.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.simplified().split(blanks);
}

QStringList splitWordsBeforeHash(const QString &text)
{
    return PlantDescription::wordsBeforeHash(text);
}

// What a kind word other than the three gives: it matches no device.
const int noKind = 3;

QString noDevice(const QString &kind, const QString &number)
{
    return QStringLiteral("no device %1 %2").arg(kind, number);
}

const char *sectionOf(NodeType kind)
{
    switch (kind) {
    case Valve:
        return "VALVE";
    case MFC:
        return "MFC";
    default:
        return "NODE";
    }
}

} // namespace

PlantDescription PlantDescription::fromConfig(const Config &config)
{
    PlantDescription plant;
    // The order of the three readDevices() calls fixes every position: with 3 valves and 2
    // controllers, the valves are 0 to 2, the controllers 3 and 4, and the first node is 5. Moving
    // a call would shift the positions and change what the conditions can find.
    plant.readDevices(config, Valve);
    plant.readExclusives(config);
    plant.readConditions(config, true);
    plant.readConditions(config, false);
    plant.readDevices(config, MFC);
    plant.readDevices(config, Node);
    plant.readLinks(config);
    plant.readTimings(config, true);
    plant.readTimings(config, false);
    plant.readChannels(config);
    return plant;
}

QString PlantDescription::kindWord(int kind)
{
    switch (kind) {
    case Node:
        return QStringLiteral("NODE");
    case Valve:
        return QStringLiteral("VALVE");
    case MFC:
        return QStringLiteral("MFC");
    default:
        return QString();
    }
}

// The match is case-sensitive: "valve" gives 3, for which find() answers -1 because devices are
// stored under the three real kinds only.
int PlantDescription::kindOfWord(const QString &word)
{
    if (word == QLatin1String("NODE"))
        return Node;
    if (word == QLatin1String("VALVE"))
        return Valve;
    if (word == QLatin1String("MFC"))
        return MFC;
    return noKind;
}

int PlantDescription::find(int kind, int number) const
{
    return firstOf.value(key(kind, number), -1);
}

// The kind fills the upper 32 bits and the number the lower ones: kind 1 with number 5 gives
// 4294967301. The cast to quint32 keeps the sign bits of a negative number out of the kind's half.
quint64 PlantDescription::key(int kind, int number)
{
    return quint64(quint32(kind)) << 32 | quint32(number);
}

void PlantDescription::readDevices(const Config &config, NodeType kind)
{
    // Each count is one more than the highest index read below: 11 for a valve, 12 for a
    // controller, 7 for a node. Reading a further item means raising the count too.
    const int itemCount = kind == Valve ? 12 : kind == MFC ? 13 : 8;
    for (const Config::Line &line : config.lines(QLatin1String(sectionOf(kind)))) {
        const QStringList i = takeItems(line.rest, itemCount);
        Device device;
        device.line = lineOf(line);
        device.kind = kind;
        device.name = i[0];
        // A node's first item is both its name and its geometry, and it has no devNode or
        // devChannel, so its diagram items start at 4 instead of 7.
        if (kind == Node) {
            device.geometry = i[0];
            device.gasText = i[1];
            device.cf = i[2].toDouble();
            device.dispName = i[3];
            device.diagX = i[4].toInt();
            device.diagY = i[5].toInt();
            device.diagHalfW = i[6].toInt();
            device.diagHalfH = i[7].toInt();
        } else {
            device.geometry = i[1];
            device.gasText = i[2];
            device.cf = i[3].toDouble();
            // Only a controller can be a dummy; a valve with this word keeps it as its display
            // name.
            device.dummy = kind == MFC && i[4] == QLatin1String("DUMMY");
            device.dispName = device.dummy ? QStringLiteral("     ") : i[4];
            device.devNode = i[5];
            device.devChannel = i[6];
            device.diagX = i[7].toInt();
            device.diagY = i[8].toInt();
            device.diagHalfW = i[9].toInt();
            device.diagHalfH = i[10].toInt();
            if (kind == Valve) {
                device.normallyOnText = i[11];
            } else {
                device.minFlowFactorA = i[11].toDouble();
                device.minFlowFactorB = i[12].toDouble();
            }
        }
        // A later device with the same kind and number is never the first match.
        const quint64 found = key(kind, device.name.toInt());
        // The size before appending is the position this device is about to get. A name that is
        // not a number converts to 0, so all such devices of one kind share one entry.
        if (!firstOf.contains(found))
            firstOf.insert(found, int(deviceList.size()));
        deviceList << device;
    }
}

void PlantDescription::readLinks(const Config &config)
{
    for (const Config::Line &line : config.lines(QStringLiteral("CONNECT"))) {
        const QStringList i = takeItems(line.rest, 4);
        Link link{lineOf(line), find(kindOfWord(i[0]), i[1].toInt()),
                  find(kindOfWord(i[2]), i[3].toInt())};
        // With both ends missing only the first is named. The link is kept either way, so a user
        // of links() has to pass over entries with -1.
        if (link.from < 0)
            link.line.skipped = noDevice(i[0], i[1]);
        else if (link.to < 0)
            link.line.skipped = noDevice(i[2], i[3]);
        linkList << link;
    }
}

void PlantDescription::readChannels(const Config &config)
{
    for (const Config::Line &line : config.lines(QStringLiteral("KAVIX_CH"))) {
        const QStringList i = takeItems(line.rest, 3);
        // An empty channel name asks for nothing.
        if (i[0].isEmpty())
            continue;
        Channel channel{lineOf(line), i[0], find(kindOfWord(i[1]), i[2].toInt())};
        if (channel.device < 0)
            channel.line.skipped = noDevice(i[1], i[2]);
        channelList << channel;
    }
}

void PlantDescription::readExclusives(const Config &config)
{
    for (const Config::Line &line : config.lines(QStringLiteral("EXCLUSIVE"))) {
        // Positions in the line are kept: if valve 99 does not exist, "4 99 7" gives the position
        // of valve 4, then -1, then the position of valve 7.
        Exclusive group{lineOf(line), {}};
        for (const QString &word : splitWords(line.rest))
            group.valves << find(Valve, word.toInt());
        exclusiveList << group;
    }
}

// Open conditions may name controllers ("M" prefix); close conditions name
// valves by their bare number. `missing` tells what was looked for in vain.
int PlantDescription::findValveSetting(QString word, bool withPrefixes, QString &missing) const
{
    // The word is taken by value, so the caller's list keeps it as written.
    const int kind = withPrefixes ? parseDeviceRef(word) : Valve;
    // The valve settings are read before any controller exists.
    const int device = kind == Valve ? find(kind, word.toInt()) : -1;
    if (device < 0) {
        // The message shows the number that was looked up, so a word that is not a number appears
        // as 0. `missing` is left alone when the device is found.
        missing = noDevice(kindWord(kind), QString::number(word.toInt()));
        if (kind == MFC)
            missing += QStringLiteral(" (controllers are built after the valve settings)");
    }
    return device;
}

// A line names the target and then pairs of a name and a wanted state. The close line "3 5 ON 7
// OFF" gives target valve 3, with valve 5 flowing and valve 7 not flowing.
void PlantDescription::readConditions(const Config &config, bool opening)
{
    const QString key = opening ? QStringLiteral("COND_TO_OPEN") : QStringLiteral("COND_TO_CLOSE");
    for (const Config::Line &line : config.lines(key)) {
        ConditionGroup group{lineOf(line), opening, -1, {}, {}};
        const QStringList words = splitWordsBeforeHash(line.rest);
        // A target and one pair make the shortest usable line. Shorter ones are still added,
        // without a target, so that their reason can be reported.
        if (words.size() < 3) {
            group.line.skipped = QStringLiteral("fewer than three words");
            conditionList << group;
            continue;
        }
        QString missing;
        group.target = findValveSetting(words[0], opening, missing);
        if (group.target < 0) {
            group.line.skipped = missing;
            conditionList << group;
            continue;
        }
        // The bound asks for a complete pair: with four words only k = 1 runs, and the last word
        // is passed over.
        for (qsizetype k = 1; k + 1 < words.size(); k += 2) {
            // A sensor's name is never a plain number, and a device's state never OK.
            if (opening && !strictNumber(words[k]) &&
                words[k + 1].toUpper() == QLatin1String("OK")) {
                group.sensors << words[k];
                continue;
            }
            const int device = findValveSetting(words[k], opening, missing);
            if (device < 0) {
                group.line.skipped = missing + QStringLiteral(": the conditions from there on");
                break;
            }
            // Only ON, in either case, asks for flow; every other word asks for none.
            group.conditions.append({device, words[k + 1].toUpper() == QLatin1String("ON")});
        }
        conditionList << group;
    }
}

void PlantDescription::readTimings(const Config &config, bool opening)
{
    const QString key = opening ? QStringLiteral("TIME_TO_OPEN") : QStringLiteral("TIME_TO_CLOSE");
    for (const Config::Line &line : config.lines(key)) {
        Timing timing{lineOf(line), opening, -1, 0};
        const QStringList words = splitWordsBeforeHash(line.rest);
        if (words.size() < 3) {
            timing.line.skipped = QStringLiteral("fewer than three words");
        } else if (words[0].toUpper() != QLatin1String("VALVE")) {
            // Unlike in the other sections, the word may be in either case here, since it is not
            // passed through kindOfWord().
            timing.line.skipped = QStringLiteral("it names no VALVE");
        } else {
            timing.valve = find(Valve, words[1].toInt());
            if (timing.valve < 0)
                timing.line.skipped = noDevice(QStringLiteral("VALVE"), words[1]);
            // Set even when the valve is unknown, so a time alone does not mean the entry is
            // usable; check `valve` first.
            timing.minutes = words[2].toDouble();
        }
        timingList << timing;
    }
}

QList<PlantDescription::Line> PlantDescription::skippedLines() const
{
    QList<Line> skipped;
    // Only the reason is looked at, not the positions, so a group that was cut short but has a
    // target is listed too.
    const auto note = [&skipped](const Line &line) {
        if (!line.skipped.isEmpty())
            skipped << line;
    };
    for (const ConditionGroup &group : conditionList)
        note(group.line);
    for (const Link &link : linkList)
        note(link.line);
    for (const Timing &timing : timingList)
        note(timing.line);
    for (const Channel &channel : channelList)
        note(channel.line);
    return skipped;
}

PlantDescription::Line PlantDescription::lineOf(const Config::Line &line)
{
    // The empty reason marks the line as used until a reader sets one.
    return {{line.file, line.number}, line.rest, QString()};
}

QStringList PlantDescription::wordsBeforeHash(const QString &text)
{
    // Without a "#" indexOf() gives -1, and left(-1) returns the whole text. A line that holds
    // only a comment gives one empty word, which fails the three-word minimum of the callers here.
    return splitWords(text.left(text.indexOf(QLatin1Char('#'))));
}
