/*
 * Adds up flow over time per controller and gas, and keeps the day's file current. Reported flow
 * changes and the periodic sample both end in count(), which looks up the gas upstream and hands
 * the flow to gasTotals. A lost link interrupts the counting and holds the sampling until it
 * returns. The hour timer writes the file, closes the day when the date has changed and arms
 * itself again.
 */
#include "procedures/planttotals.h"

#include <QDateTime>
#include <QTimer>

#include "app/logmessage.h"
#include "plant/plant.h"
#include "procedures/dailytotalsfile.h"
#include "procedures/devicenames.h"

namespace {

QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

PlantTotals::PlantTotals(Plant *plant, const QString &flowUnit, QObject *parent)
    : QObject(parent), plant(plant), gasTotals(GasTotals::unitFactor(flowUnit)),
      amountUnitName(amountUnit(flowUnit)), day(QDate::currentDate()),
      sampleTimer(new QTimer(this)), hourTimer(new QTimer(this)),
      upstream(plant->description().devices().size())
{
    for (const PlantDescription::Link &link : plant->description().links())
        if (link.from >= 0 && link.to >= 0)
            upstream[link.to] << link.from;
    connect(plant, &Plant::deviceChanged, this, &PlantTotals::deviceChanged);
    connect(plant, &Plant::linkChanged, this, &PlantTotals::linkChanged);
    connect(sampleTimer, &QTimer::timeout, this, &PlantTotals::sample);
    sampleTimer->start(sampleMs);
    // Single shot because the wait to the next full hour differs; fullHour() arms it again from
    // the clock, so delays do not add up.
    hourTimer->setSingleShot(true);
    connect(hourTimer, &QTimer::timeout, this, &PlantTotals::fullHour);
    armHourTimer();
}

PlantTotals::~PlantTotals()
{
    // Sampling reads the plant and needs it alive. Writing uses the totals held here, so the day
    // is saved even when the plant went first.
    if (plant)
        sample();
    writeDay();
}

QString PlantTotals::amountUnit(const QString &flowUnit)
{
    const QString unit = flowUnit.trimmed().toLower();
    // Case and outer blanks do not matter: " SLM " gives "sl", as an empty unit does, while "mbar"
    // gives "mbar*min".
    if (unit.isEmpty() || unit == QLatin1String("sccm") || unit == QLatin1String("slm"))
        return QStringLiteral("sl");
    return flowUnit.trimmed() + QStringLiteral("*min");
}

double PlantTotals::running(int controller) const
{
    double sum = 0;
    for (const GasTotals::Entry &e : gasTotals.running(nameOf(controller)))
        sum += e.amount;
    return sum;
}

ActionResult PlantTotals::reset(int controller, OperatorAction::Source source)
{
    OperatorAction action;
    action.text = QStringLiteral("Reset total [%1]").arg(nameOf(controller));
    action.source = source;
    action.device = controller;
    // The reset sits in the callback, so it happens as part of the action and changed() follows
    // the new total.
    return plant->actions()->run(action, [this, controller] {
        gasTotals.reset(nameOf(controller));
        emit changed(controller);
        return ActionResult();
    });
}

QString PlantTotals::totalsText(int device) const
{
    QList<int> list;
    collectUpstream(device, list);
    QStringList parts;
    // The list runs from the sources down to the device, and so do the entries. A controller
    // without a running entry adds nothing, so the text can be empty.
    for (int d : std::as_const(list)) {
        if (plant->description().devices().at(d).kind != MFC)
            continue;
        for (const GasTotals::Entry &e : gasTotals.running(nameOf(d)))
            parts << QStringLiteral("[%1,%2,%3]").arg(e.controller, e.gas, general(e.amount));
    }
    return parts.join(QLatin1Char(' '));
}

// Each device once, after those that feed it.
void PlantTotals::collectUpstream(int device, QList<int> &list) const
{
    if (list.contains(device))
        return;
    for (int u : upstream.at(device))
        collectUpstream(u, list);
    if (!list.contains(device))
        list << device;
}

QString PlantTotals::gasInto(int controller) const
{
    QStringList gases;
    QList<bool> visited(upstream.size());
    // Marking the controller first ends a circle that leads back to it. Its own on state is not
    // asked for, so the gas is named even while the controller is off.
    visited[controller] = true;
    // A controller that nothing feeds is its own source and takes the gases from its own text,
    // split at commas.
    if (upstream.at(controller).isEmpty())
        gases = plant->description()
                    .devices()
                    .at(controller)
                    .gasText.simplified()
                    .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int u : upstream.at(controller))
        collectGases(u, gases, visited);
    return gases.join(QLatin1Char('+'));
}

// The gases of every open source reached through open devices.
void PlantTotals::collectGases(int device, QStringList &gases, QList<bool> &visited) const
{
    // A device that is off hides whatever lies behind it. The mark stays set, unlike one for a
    // single chain, because a second visit could only find gases already listed. Open sources of
    // N2 and Ar give "N2+Ar" in gasInto().
    if (visited.at(device) || !plant->status(device).on)
        return;
    visited[device] = true;
    if (upstream.at(device).isEmpty()) {
        const QStringList own =
            plant->description().devices().at(device).gasText.simplified().split(
                QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &gas : own)
            if (!gases.contains(gas))
                gases << gas;
        return;
    }
    for (int u : upstream.at(device))
        collectGases(u, gases, visited);
}

bool PlantTotals::writeDay(QString *error)
{
    QString why;
    // The file is named for the day being counted, which just after midnight is still yesterday. A
    // failure is logged whether or not the caller asks for the reason.
    if (DailyTotalsFile::write(fileDirectory, day, gasTotals.day(), amountUnitName, &why))
        return true;
    logMessage(
        QStringLiteral("Totals not written: %1: %2").arg(DailyTotalsFile::fileName(day), why));
    if (error)
        *error = why;
    return false;
}

void PlantTotals::deviceChanged(const DeviceChange &change)
{
    if (change.what != DeviceChange::Flow ||
        plant->description().devices().at(change.device).kind != MFC)
        return;
    // The time of the report itself is used, not the time at which it is handled here.
    count(change.device, change.shown, change.at);
}

void PlantTotals::linkChanged(const LinkChange &change)
{
    linkUp = change.up;
    // Nothing is known of the flows while the link is down.
    if (!linkUp)
        gasTotals.interrupt();
}

void PlantTotals::sample()
{
    if (!linkUp)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Controllers showing no flow are left out, as they have nothing to add between reports.
    for (int d = 0; d < plant->deviceCount(); ++d)
        if (plant->description().devices().at(d).kind == MFC && plant->status(d).shownFlow > 0)
            count(d, plant->status(d).shownFlow, now);
}

void PlantTotals::count(int controller, double flow, qint64 atMs)
{
    // The gas is looked up at each report, so a valve switched upstream under a steady flow shows
    // in the totals from the next sample on.
    const QString gas = gasInto(controller);
    // The total is compared around the report, so listeners hear only of a report that moved it.
    const double before = running(controller);
    gasTotals.report(nameOf(controller), gas, flow, atMs);
    if (running(controller) != before)
        emit changed(controller);
}

void PlantTotals::fullHour()
{
    // The flow up to now must be counted before the date is compared, or the last stretch before
    // midnight would go to the new day.
    sample();
    const QDate today = QDate::currentDate();
    if (today != day) {
        // The order matters: writeDay() uses both the old date and the old amounts, so the file is
        // finished before startDay() and the new date. At midnight the write after this block then
        // begins the new day's file.
        writeDay();
        gasTotals.startDay();
        day = today;
    }
    writeDay();
    armHourTimer();
}

void PlantTotals::armHourTimer()
{
    hourTimer->start(int(DailyTotalsFile::msToNextFullHour(QDateTime::currentDateTime())));
}

QString PlantTotals::nameOf(int device) const
{
    return DeviceNames::nameOf(plant->description(), device);
}
