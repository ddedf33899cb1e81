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
#include "devices/plantgraph.h"
#include "diagram/gview.h"
#include "window/deviceref.h"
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

// What a kind word other than the three gives: it matches no device.
const int noKind = 3;

int kindOfWord(const QString &word)
{
    if (word == QLatin1String("NODE"))
        return Node;
    if (word == QLatin1String("VALVE"))
        return Valve;
    if (word == QLatin1String("MFC"))
        return MFC;
    return noKind;
}

QString wordOfKind(int kind)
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

// Every plant line that is not (wholly) used says so, the same way.
void skipLine(const QString &keyword, const QString &line, const QString &reason)
{
    logMessage(QStringLiteral("Skipping %1 [%2] : %3").arg(keyword, line.simplified(), reason));
}

QString noDevice(const QString &kind, const QString &number)
{
    return QStringLiteral("no device %1 %2").arg(kind, number);
}

// Far rows and columns make the grid allocate without end, negative ones
// crash it: every panel stays inside a grid of this many rows and columns.
const int gridLimit = 256;

QRect gridCell(const aNode *device)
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
    return QRect(column, row, columns, rows);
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
        panelCells.insert(valve, gridCell(valve));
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
        panelCells.insert(mfc, gridCell(mfc));
        connect(mfc, &aMFC::newValue, this, &Body::record);
        connect(mfc, &aMFC::inputRefused, this,
                [this](const QString &why) { statusbar->showMessage(why, 10000); });
    }
}

// Panels join the window in the order Tab visits them, so that their focus
// chain needs no reordering: each reordering walks the whole window's chain.
void Body::placePanels()
{
    for (aNode *panel : panelsInTabOrder()) {
        const QRect cell = panelCells.value(panel);
        QGridLayout *grid = panel->type == Valve ? valvePanel : mfcPanel;
        grid->addWidget(panel, cell.y(), cell.x(), cell.height(), cell.width());
    }
    panelCells.clear();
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
    const QString keyword = QStringLiteral("CONNECT");
    const QStringList lines = config.valueLines(keyword);
    QList<QStringList> items;
    QList<PlantGraph::Link> links;
    for (const QString &line : lines) {
        const QStringList i = takeItems(line, 4);
        items << i;
        links.append(PlantGraph::Link{findNode(i[1].toInt(), kindOfWord(i[0])),
                                      findNode(i[3].toInt(), kindOfWord(i[2]))});
    }
    QList<PlantGraph::Link> complete;
    for (const PlantGraph::Link &link : std::as_const(links))
        if (link.from && link.to)
            complete << link;
    // Every walk of the graph goes upstream, so a loop there would never end.
    const QList<bool> made = PlantGraph::link(complete);
    qsizetype next = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QStringList &i = items.at(k);
        const PlantGraph::Link &link = links.at(k);
        if (!link.from || !link.to)
            skipLine(keyword, lines.at(k), link.from ? noDevice(i[2], i[3]) : noDevice(i[0], i[1]));
        else if (!made.at(next++))
            logMessage(QStringLiteral("Refusing CONNECT [%1] : it would close a cycle of devices")
                           .arg(lines.at(k).simplified()));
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
            skipLine(QStringLiteral("KAVIX_CH"), line, noDevice(i[1], i[2]));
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
// valves by their bare number. `missing` tells what was looked for in vain.
aNode *Body::findConditionDevice(QString word, bool withPrefixes, QString &missing) const
{
    const int kind = withPrefixes ? parseDeviceRef(word) : Valve;
    aNode *device = findNode(word.toInt(), kind);
    if (!device) {
        missing = noDevice(wordOfKind(kind), QString::number(word.toInt()));
        // The valve settings are read before any controller exists.
        if (kind == MFC)
            missing += QStringLiteral(" (controllers are built after the valve settings)");
    }
    return device;
}

void Body::buildConditions(bool opening)
{
    const QString key = opening ? QStringLiteral("COND_TO_OPEN") : QStringLiteral("COND_TO_CLOSE");
    for (const QString &line : config.valueLines(key)) {
        const QStringList words = splitWordsBeforeHash(line);
        if (words.size() < 3) {
            skipLine(key, line, QStringLiteral("fewer than three words"));
            continue;
        }
        QString missing;
        aNode *target = findConditionDevice(words[0], opening, missing);
        if (!target) {
            skipLine(key, line, missing);
            continue;
        }
        CondGroup group;
        for (qsizetype k = 1; k + 1 < words.size(); k += 2) {
            aNode *device = findConditionDevice(words[k], opening, missing);
            if (!device) {
                skipLine(key, line, missing + QStringLiteral(": the conditions from there on"));
                break;
            }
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
            if (words.size() < 3) {
                skipLine(key, line, QStringLiteral("fewer than three words"));
                continue;
            }
            if (words[0].toUpper() != QLatin1String("VALVE")) {
                skipLine(key, line, QStringLiteral("it names no VALVE"));
                continue;
            }
            aValve *valve = asValve(findNode(words[1].toInt(), Valve));
            if (!valve) {
                skipLine(key, line, noDevice(QStringLiteral("VALVE"), words[1]));
                continue;
            }
            setValveTime(valve, opening, words[2].toDouble(), QString());
        }
    }
}
