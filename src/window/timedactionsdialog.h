#pragma once

#include <QDialog>
#include <QList>

#include "ui_timedactionsdialog.h"

class QDoubleSpinBox;
class aValve;

// The operator's view of every valve's timed opening and closing: shows the
// minutes now set, and applies what was changed when OK is pressed. Changes
// last until the program ends; the configuration file stays as it is.
class TimedActionsDialog : public QDialog, private Ui_TimedActionsDialog
{
    Q_OBJECT

public:
    TimedActionsDialog(QList<aValve *> valves, QWidget *parent);

    // Fills the table with the times the valves have now.
    void load();
    QDoubleSpinBox *timeField(int row, bool opening) const;

public slots:
    void accept() override;

private:
    void showAllColumns();
    void applyRow(int row);

    QList<aValve *> valves;
    // The minutes each field showed when loaded: only changed ones are applied,
    // so that OK leaves running countdowns of other valves alone.
    QList<double> shownOpen;
    QList<double> shownClose;
};
