#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "config/config.h"
#include "plant/nodetype.h"

// The plant as the configuration describes it, read once: every device,
// link, channel name, exclusive group, interlock and timed action, each with
// the place of its line, and for every line that is not (wholly) used the
// reason. Devices are named by their position in devices(), which is the
// order the plant creates them in: valves, then controllers, then nodes.
class PlantDescription
{
public:
    struct Place
    {
        QString file;
        qsizetype line = 0;
    };

    // One line of a section as written, and why it is skipped (empty: used).
    struct Line
    {
        Place at;
        QString text;
        QString skipped;
    };

    // One "VALVE", "MFC" or "NODE" line, its items as the devices take them.
    struct Device
    {
        Line line;
        NodeType kind = Node;
        QString name;
        QString geometry;
        QString gasText;
        double cf = 0;
        // Controllers and nodes: the display name ("DUMMY" already replaced);
        // valves: the line name, shown after the gas.
        QString dispName;
        QString devNode;
        QString devChannel;
        int diagX = 0;
        int diagY = 0;
        int diagHalfW = 0;
        int diagHalfH = 0;
        // Valves.
        QString normallyOnText;
        // Controllers.
        bool dummy = false;
        double minFlowFactorA = 0;
        double minFlowFactorB = 0;
    };

    // Gas passes from device `from` into device `to`; -1 when not found.
    struct Link
    {
        Line line;
        int from = -1;
        int to = -1;
    };

    struct Channel
    {
        Line line;
        QString name;
        int device = -1;
    };

    // The valves named at each position of an "EXCLUSIVE" line (-1: none).
    struct Exclusive
    {
        Line line;
        QList<int> valves;
    };

    struct Condition
    {
        int device = -1;
        bool flowing = false;
    };

    // One interlock group. A line skipped whole has no target; a group cut
    // short has a target and says where it was cut in line.skipped.
    struct ConditionGroup
    {
        Line line;
        bool opening = true;
        int target = -1;
        QList<Condition> conditions;
        // The "NAME OK" pairs of a COND_TO_OPEN line: sensors, checked by them.
        QStringList sensors;
    };

    struct Timing
    {
        Line line;
        bool opening = true;
        int valve = -1;
        double minutes = 0;
    };

    static PlantDescription fromConfig(const Config &config);
    // What the plant's other readers of lines share (the sensors' lines).
    static Line lineOf(const Config::Line &line);
    // The words of a settings line up to its comment; quotes mean nothing there.
    static QStringList wordsBeforeHash(const QString &text);

    const QList<Device> &devices() const { return deviceList; }
    const QList<Link> &links() const { return linkList; }
    const QList<Channel> &channels() const { return channelList; }
    const QList<Exclusive> &exclusives() const { return exclusiveList; }
    // Open groups, then close groups, each in line order.
    const QList<ConditionGroup> &conditions() const { return conditionList; }
    // Times to open, then times to close, each in line order.
    const QList<Timing> &timings() const { return timingList; }
    // The first device of a kind and number, -1 when there is none.
    int find(int kind, int number) const;
    // Every line that is not (wholly) used, by section in building order.
    QList<Line> skippedLines() const;

    // The kind word of the configuration for a kind, or the empty string.
    static QString kindWord(int kind);
    // "NODE", "VALVE", "MFC"; any other word gives 3.
    static int kindOfWord(const QString &word);

private:
    void readDevices(const Config &config, NodeType kind);
    void readLinks(const Config &config);
    void readChannels(const Config &config);
    void readExclusives(const Config &config);
    void readConditions(const Config &config, bool opening);
    void readTimings(const Config &config, bool opening);
    // Interlocks are read while only the valves exist.
    int findValveSetting(QString word, bool withPrefixes, QString &missing) const;
    static quint64 key(int kind, int number);

    QList<Device> deviceList;
    QList<Link> linkList;
    QList<Channel> channelList;
    QList<Exclusive> exclusiveList;
    QList<ConditionGroup> conditionList;
    QList<Timing> timingList;
    // First device of each kind and number, as a walk in order would meet it.
    QHash<quint64, int> firstOf;
};
