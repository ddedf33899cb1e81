/*
 * Lays out one row per valve, with its opening time in column 1 and its closing time in column 2.
 * load() puts the valves' times into the fields and remembers what each field shows; accept()
 * passes the fields that differ from that to setValveTime(), loads again and closes. The row
 * number is the common index of the table, the valve list and both remembered lists, so their
 * order must stay the same.
 */
#include "window/timedactionsdialog.h"

#include <climits>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableWidgetItem>

#include "devices/avalve.h"
#include "plant/device.h"
#include "window/valvetime.h"

namespace {

// A countdown runs in milliseconds held in an int.
constexpr double longestMinutes = INT_MAX / 60000.0;

// Returned without a parent; setCellWidget() hands it to the table. The upper limit is 2147483647
// / 60000, about 35791.39 minutes or nearly 25 days.
QDoubleSpinBox *newTimeField(const QString &toolTip)
{
    auto *field = new QDoubleSpinBox;
    field->setRange(0, longestMinutes);
    field->setDecimals(2);
    field->setSingleStep(0.5);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setToolTip(toolTip);
    return field;
}

} // namespace

TimedActionsDialog::TimedActionsDialog(QList<aValve *> valves, QWidget *parent)
    : QDialog(parent), valves(std::move(valves))
{
    setupUi(this);
    setModal(false);
    // The parameter has the member's name and was moved from above, so the constructor has to
    // reach the list through this->.
    Times->setRowCount(this->valves.size());
    for (int row = 0; row < this->valves.size(); ++row) {
        auto *name = new QTableWidgetItem(this->valves.at(row)->device()->dispName);
        // Enabled alone, without the editable and selectable flags: the name is only for reading.
        name->setFlags(Qt::ItemIsEnabled);
        Times->setItem(row, 0, name);
        Times->setCellWidget(
            row, 1,
            newTimeField(tr("Minutes until the valve opens by itself after it closed; 0 = off")));
        Times->setCellWidget(
            row, 2,
            newTimeField(tr("Minutes until the valve closes by itself after it opened; 0 = off")));
    }
    Times->resizeColumnsToContents();
    Times->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    showAllColumns();
    // Qt's own texts would stay English without its translations installed.
    Buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &TimedActionsDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &TimedActionsDialog::reject);
    load();
}

// The dialog opens wide enough for every column and high enough for a
// dozen valves; more rows scroll.
void TimedActionsDialog::showAllColumns()
{
    const int frame = 2 * Times->frameWidth();
    // The scroll bar's width is counted in even if it is not shown, so that its appearance does
    // not cover part of the last column.
    Times->setMinimumWidth(Times->horizontalHeader()->length() + frame +
                           Times->verticalScrollBar()->sizeHint().width());
    // Five valves ask for a height of five rows, forty for twelve.
    const int rows = static_cast<int>(qMin<qsizetype>(valves.size(), 12));
    Times->setMinimumHeight(Times->horizontalHeader()->sizeHint().height() +
                            rows * Times->verticalHeader()->defaultSectionSize() + frame);
}

QDoubleSpinBox *TimedActionsDialog::timeField(int row, bool opening) const
{
    return qobject_cast<QDoubleSpinBox *>(Times->cellWidget(row, opening ? 1 : 2));
}

void TimedActionsDialog::load()
{
    // The times are appended row by row, so lists left from an earlier load would shift every
    // index.
    shownOpen.clear();
    shownClose.clear();
    for (int row = 0; row < valves.size(); ++row) {
        for (const bool opening : {true, false}) {
            QDoubleSpinBox *field = timeField(row, opening);
            // The field rounds to two decimals, so the value read back from it is remembered, not
            // the valve's own. A timer of 20000 ms is 0.3333 minutes and shows as 0.33; compared
            // with 0.3333 the untouched field would look edited.
            field->setValue(valveTimeMinutes(valves.at(row), opening));
            (opening ? shownOpen : shownClose) << field->value();
        }
    }
}

void TimedActionsDialog::accept()
{
    for (int row = 0; row < valves.size(); ++row)
        applyRow(row);
    // Setting a time may have changed what the valves report, so fields and remembered values are
    // taken from them once more.
    load();
    QDialog::accept();
}

void TimedActionsDialog::applyRow(int row)
{
    for (const bool opening : {true, false}) {
        const double minutes = timeField(row, opening)->value();
        // Comparing doubles exactly works here: both numbers were read from the same field, and an
        // untouched field returns the same one.
        if (minutes != (opening ? shownOpen : shownClose).at(row))
            setValveTime(valves.at(row), opening, minutes, QStringLiteral("(by the operator)"));
    }
}
