#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "plant/actionresult.h"
#include "plant/operatoraction.h"
#include "procedures/gastotals.h"

class Plant;
class QTimer;
struct DeviceChange;
struct LinkChange;

// Every controller's reported flow counted per gas that flows into it, from
// the plant's change stream; the day's amounts go to the daily totals file
// in the working directory, beside the data log, at each full hour, at
// midnight (the day's file is then finished) and when this ends.
class PlantTotals : public QObject
{
    Q_OBJECT

public:
    // A steady flow sends no reports: it is counted this often anyway.
    static constexpr int sampleMs = 1000;

    PlantTotals(Plant *plant, const QString &flowUnit, QObject *parent = nullptr);
    ~PlantTotals() override;

    // "sl" (standard litres) for sccm and slm, else the flow unit times minutes.
    static QString amountUnit(const QString &flowUnit);
    QString unit() const { return amountUnitName; }
    // Where the daily file goes ("." by default).
    void setDirectory(const QString &directory) { fileDirectory = directory; }
    const GasTotals &totals() const { return gasTotals; }
    // The running total of a controller, all its gases.
    double running(int controller) const;
    // Resets a controller's running total through the action service.
    ActionResult reset(int controller, OperatorAction::Source source);
    // "[CONTROLLER,GAS,AMOUNT]" for each controller upstream of the device
    // (itself included) and each gas it has flowed, separated by blanks.
    QString totalsText(int device) const;
    // The gases flowing into a controller now, joined by "+" when they mix.
    QString gasInto(int controller) const;
    // Writes the day's file now; false with the reason.
    bool writeDay(QString *error = nullptr);

signals:
    void changed(int controller);

private:
    void deviceChanged(const DeviceChange &change);
    void linkChanged(const LinkChange &change);
    void sample();
    void fullHour();
    void armHourTimer();
    void count(int controller, double flow, qint64 atMs);
    void collectUpstream(int device, QList<int> &list) const;
    void collectGases(int device, QStringList &gases, QList<bool> &visited) const;
    QString nameOf(int device) const;

    // Its owner may take the plant down first.
    QPointer<Plant> plant;
    GasTotals gasTotals;
    QString amountUnitName;
    QString fileDirectory = QStringLiteral(".");
    QDate day;
    QTimer *sampleTimer;
    QTimer *hourTimer;
    bool linkUp = true;
    QList<QList<int>> upstream;
};
