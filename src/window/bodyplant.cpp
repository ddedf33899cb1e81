// Building the plant from the configuration.
#include "window/body.h"

#include <algorithm>

#include <QGridLayout>
#include <QRegularExpression>

#include "app/logmessage.h"
#include "config/config.h"
#include "config/itemline.h"
#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "devices/interlocks.h"
#include "diagram/gview.h"
#include "window/deviceref.h"
#include "window/linkorder.h"
#include "window/valvetime.h"

namespace {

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
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.simplified().split(blanks);
}

QStringList splitWordsBeforeHash(const QString &text)
{
    return splitWords(text.left(text.indexOf(QLatin1Char('#'))));
}

int kindOfWord(const QString &word)
{
    if (word == QLatin1String("NODE"))
        return Node;
    if (word == QLatin1String("VALVE"))
        return Valve;
    if (word == QLatin1String("MFC"))
        return MFC;
    return 3;
}

// Far rows and columns make the grid allocate without end, negative ones
// crash it: every panel stays inside a grid of this many rows and columns.
const int gridLimit = 256;

void placeInGrid(QGridLayout *grid, aNode *device)
{
    const int row = std::clamp(device->gridY, 0, gridLimit - 1);
    const int column = std::clamp(device->gridX, 0, gridLimit - 1);
    const int rows = std::clamp(device->gridH, 1, gridLimit - row);
    const int columns = std::clamp(device->gridW, 1, gridLimit - column);
    if (row != device->gridY || column != device->gridX || rows != device->gridH ||
        columns != device->gridW)
        logMessage(QStringLiteral("Moving the panel of %1 %2 into the grid : %3 %4 %5 %6")
                       .arg(device->typeName(), device->name)
                       .arg(column)
                       .arg(row)
                       .arg(columns)
                       .arg(rows));
    grid->addWidget(device, row, column, rows, columns);
}

aValve *asValve(aNode *device)
{
    return device ? device->asValve() : nullptr;
}

quint64 kindAndNumber(int type, int number)
{
    return quint64(quint32(type)) << 32 | quint32(number);
}

} // namespace

aNode *Body::findNode(int number, int type) const
{
    return firstByKindAndNumber.value(kindAndNumber(type, number), nullptr);
}

void Body::addDevice(aNode *device)
{
    nodes << device;
    // A later device with the same kind and number is never the first match.
    const quint64 key = kindAndNumber(device->type, device->name.toInt());
    if (!firstByKindAndNumber.contains(key))
        firstByKindAndNumber.insert(key, device);
}

void Body::buildValves()
{
    for (const QString &line : config.valueLines(QStringLiteral("VALVE"))) {
        const QStringList i = takeItems(line, 12);
        auto *valve = new aValve(i[0], i[1], i[2], i[3].toDouble(), i[4], i[5], i[6], i[7].toInt(),
                                 i[8].toInt(), i[9].toInt(), i[10].toInt(), kavix, i[11]);
        addDevice(valve);
        connect(valve, &aNode::newStat, display, qOverload<>(&QWidget::update));
        placeInGrid(valvePanel, valve);
        connect(valve, &aNode::newStat, this, &Body::record);
        connect(valve, &aValve::triedToOpenExclusiveValves, this, &Body::vCtrlMsg);
    }
    buildExclusiveGroups();
    buildOpenConditions();
    buildCloseConditions();
}

void Body::buildMfcs()
{
    for (const QString &line : config.valueLines(QStringLiteral("MFC"))) {
        const QStringList i = takeItems(line, 13);
        const bool dummy = i[4] == QLatin1String("DUMMY");
        auto *mfc =
            new aMFC(i[0], i[1], i[2], i[3].toDouble(), dummy ? QStringLiteral("     ") : i[4],
                     i[5], i[6], i[7].toInt(), i[8].toInt(), i[9].toInt(), i[10].toInt(),
                     i[11].toDouble(), i[12].toDouble(), kavix);
        if (dummy)
            mfc->hideInfoFrame();
        addDevice(mfc);
        placeInGrid(mfcPanel, mfc);
        connect(mfc, &aMFC::newValue, this, &Body::record);
        connect(mfc, &aMFC::inputRefused, this,
                [this](const QString &why) { statusbar->showMessage(why, 10000); });
    }
}

void Body::buildNodes()
{
    for (const QString &line : config.valueLines(QStringLiteral("NODE"))) {
        const QStringList i = takeItems(line, 8);
        addDevice(new aNode(i[0], i[0], Node, i[1], i[2].toDouble(), i[3], QString(), QString(),
                            i[4].toInt(), i[5].toInt(), i[6].toInt(), i[7].toInt(), kavix));
    }
}

void Body::buildConnections()
{
    struct Link
    {
        QString line;
        QStringList items;
        aNode *from;
        aNode *to;
    };
    QList<Link> links;
    QList<QPair<aNode *, aNode *>> planned;
    for (const QString &line : config.valueLines(QStringLiteral("CONNECT"))) {
        const QStringList i = takeItems(line, 4);
        links.append({line, i, findNode(i[1].toInt(), kindOfWord(i[0])),
                      findNode(i[3].toInt(), kindOfWord(i[2]))});
        if (links.last().from && links.last().to)
            planned.append(qMakePair(links.last().from, links.last().to));
    }
    LinkOrder order(nodes, planned);
    for (const Link &link : std::as_const(links)) {
        const QStringList &i = link.items;
        aNode *from = link.from;
        aNode *to = link.to;
        if (!from || !to) {
            logMessage(QStringLiteral("Skipping CONNECT [%1] : no device %2 %3")
                           .arg(link.line.simplified(), from ? i[2] : i[0], from ? i[3] : i[1]));
            continue;
        }
        // Every walk of the graph goes upstream, so a loop there would never end.
        if (order.closesCycle(from, to)) {
            logMessage(QStringLiteral("Refusing CONNECT [%1] : it would close a cycle of devices")
                           .arg(link.line.simplified()));
            continue;
        }
        to->addUpstream(from);
        from->addDownstream(to);
    }
}

void Body::buildKavixChannels()
{
    for (const QString &line : config.valueLines(QStringLiteral("KAVIX_CH"))) {
        const QStringList i = takeItems(line, 3);
        if (i[0].isEmpty())
            continue;
        aNode *device = findNode(i[2].toInt(), kindOfWord(i[1]));
        if (!device) {
            logMessage(QStringLiteral("Skipping KAVIX_CH [%1] : no device %2 %3")
                           .arg(line.simplified(), i[1], i[2]));
            continue;
        }
        device->kavixChannels << i[0];
    }
}

void Body::buildExclusiveGroups()
{
    for (const QString &line : config.valueLines(QStringLiteral("EXCLUSIVE"))) {
        const QStringList words = splitWords(line);
        for (qsizetype i = 0; i < words.size(); ++i) {
            aValve *valve = asValve(findNode(words[i].toInt(), Valve));
            if (!valve)
                continue;
            for (qsizetype j = 0; j < words.size(); ++j) {
                aValve *partner = asValve(findNode(words[j].toInt(), Valve));
                if (j != i && partner)
                    valve->exclusives << partner;
            }
        }
    }
}

// Open conditions may name controllers ("M" prefix); close conditions name
// valves by their bare number.
aNode *Body::findConditionDevice(QString word, bool withPrefixes) const
{
    const int kind = withPrefixes ? parseDeviceRef(word) : Valve;
    return findNode(word.toInt(), kind);
}

void Body::buildConditions(bool opening)
{
    const QString key = opening ? QStringLiteral("COND_TO_OPEN") : QStringLiteral("COND_TO_CLOSE");
    for (const QString &line : config.valueLines(key)) {
        const QStringList words = splitWordsBeforeHash(line);
        if (words.size() < 3)
            return;
        aNode *target = findConditionDevice(words[0], opening);
        if (!target)
            return;
        CondGroup group;
        for (qsizetype k = 1; k + 1 < words.size(); k += 2) {
            aNode *device = findConditionDevice(words[k], opening);
            if (!device)
                break;
            group << new Cond(device, words[k + 1].toUpper() == QLatin1String("ON"));
        }
        (opening ? target->condToOpen : target->condToClose) << group;
        logMessage((opening ? QStringLiteral("Setting a condition to Open:: for %1 : %2")
                            : QStringLiteral("Setting a condition to Close:: for %1 : %2"))
                       .arg(target->dispName, groupLogText(group)));
    }
}

void Body::buildOpenConditions()
{
    buildConditions(true);
}

void Body::buildCloseConditions()
{
    buildConditions(false);
}

void Body::buildOpenCloseTimes()
{
    for (const bool opening : {true, false}) {
        const QString key =
            opening ? QStringLiteral("TIME_TO_OPEN") : QStringLiteral("TIME_TO_CLOSE");
        for (const QString &line : config.valueLines(key)) {
            const QStringList words = splitWordsBeforeHash(line);
            if (words.size() < 3 || words[0].toUpper() != QLatin1String("VALVE"))
                break;
            aValve *valve = asValve(findNode(words[1].toInt(), Valve));
            if (!valve)
                break;
            setValveTime(valve, opening, words[2].toDouble(), QString());
        }
    }
}
