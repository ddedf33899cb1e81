#pragma once

#include <QObject>

class DoseControl;
class PlantTotals;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class RampControl;
class aMFC;

// What a controller's panel shows and takes for the procedures, below its own
// fields: the ramp time for Set, the running total with Reset, and a dose
// (amount and flow) with its progress and the amount still to go.
class ControllerProcedureFields : public QObject
{
    Q_OBJECT

public:
    ControllerProcedureFields(aMFC *panel, int controller, RampControl *ramps, DoseControl *doses,
                              PlantTotals *totals);

    QLineEdit *rampField() const { return rampSeconds; }
    QPushButton *doseButton() const { return dose; }
    QPushButton *resetButton() const { return reset; }

signals:
    // Why the panel's input was not taken, for the status bar.
    void refused(const QString &why);

private:
    void addRows(QGridLayout *grid);
    // Set with a ramp time: true when the ramp took it.
    bool rampTo(const QString &typed);
    void startDose();
    void showTotal();
    void showDose();

    aMFC *panel;
    int controller;
    RampControl *ramps;
    DoseControl *doses;
    PlantTotals *totals;
    QLineEdit *rampSeconds;
    QLineEdit *total;
    QPushButton *reset;
    QLineEdit *doseAmount;
    QLineEdit *doseFlow;
    QPushButton *dose;
    QProgressBar *doseProgress;
};
