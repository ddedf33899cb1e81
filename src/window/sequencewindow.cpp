/*
 * Shows the control's sequence as an indented list, with its state, times, progress and last
 * result around it. refresh() reads all of that from the control on each changed signal and, while
 * a sequence is busy, once a second. It fills the list again only when the sequence's file differs
 * from shownFile. Filling also builds rows, the map from a step's file and line to its row, which
 * markStep() needs to find the step that stepStarted reports.
 */
#include "window/sequencewindow.h"

#include <QAction>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "procedures/sequencecontrol.h"

namespace {

QString rowKey(const QString &file, qsizetype line)
{
    return file + QLatin1Char(':') + QString::number(line);
}

} // namespace

SequenceWindow::SequenceWindow(SequenceControl *control, const QList<QAction *> &actions,
                               QWidget *parent)
    : QWidget(parent, Qt::Window), control(control), name(new QLabel(this)),
      steps(new QListWidget(this)), progress(new QProgressBar(this)), state(new QLabel(this)),
      elapsed(new QLabel(this)), remaining(new QLabel(this)), result(new QLabel(this)),
      problems(new QLabel(this)), clock(new QTimer(this))
{
    setWindowTitle(tr("Sequences"));
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    for (QAction *action : actions) {
        auto *button = new QToolButton(this);
        // The button takes text, enabled state and triggering from the action, so it follows the
        // menu without code of its own.
        button->setDefaultAction(action);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(name);
    steps->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(steps, 1);
    layout->addWidget(progress);
    auto *form = new QFormLayout;
    form->addRow(tr("State:"), state);
    form->addRow(tr("Elapsed:"), elapsed);
    form->addRow(tr("Remaining:"), remaining);
    form->addRow(tr("Last result:"), result);
    layout->addLayout(form);
    for (QLabel *label : {result, problems}) {
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    remaining->setToolTip(tr("The planned time of the steps still to come; a wait for a flow "
                             "counts as none"));
    problems->hide();
    layout->addWidget(problems);
    // One second is the finest step that duration() shows. The timer is not started here;
    // refresh() does that once the control is busy.
    clock->setInterval(1000);
    connect(clock, &QTimer::timeout, this, &SequenceWindow::refresh);
    connect(control, &SequenceControl::changed, this, &SequenceWindow::refresh);
    connect(control, &SequenceControl::stepStarted, this, &SequenceWindow::markStep);
    resize(560, 520);
    refresh();
}

void SequenceWindow::showProblems(const QString &file, const QList<SequenceProblem> &found)
{
    QStringList lines;
    for (const SequenceProblem &p : found)
        lines << p.toString();
    problems->setText(found.isEmpty() ? QString()
                                      : tr("Problems in %1:").arg(file) + QLatin1Char('\n') +
                                            lines.join(QLatin1Char('\n')));
    problems->setVisible(!found.isEmpty());
    // refresh() compares paths only, so loading the same file again after an edit would keep the
    // old rows. A cleared shownFile differs from a non-empty path and forces them to be filled
    // anew.
    shownFile.clear();
    refresh();
}

void SequenceWindow::showRefusal(const QString &why)
{
    // Shares the label with showProblems(), so a refusal replaces a list of problems; an empty
    // reason hides the label.
    problems->setText(why);
    problems->setVisible(!why.isEmpty());
}

void SequenceWindow::fillSteps()
{
    steps->clear();
    // The map holds row numbers of the list, so the two must be emptied together.
    rows.clear();
    const Sequence &sequence = control->sequence();
    shownFile = sequence.file;
    addSteps(sequence.steps, 0);
    if (sequence.ownAbortSteps) {
        // The ON_ABORT and END rows are given no file, which keeps them out of the map: no step
        // can mark them.
        addRow(QStringLiteral("ON_ABORT"), 0, QString(), 0);
        addSteps(sequence.abortSteps, 1);
        addRow(QStringLiteral("END"), 0, QString(), 0);
    }
}

void SequenceWindow::addSteps(const QList<SequenceStep> &list, int depth)
{
    for (const SequenceStep &step : list) {
        addRow(step.text, depth, step.file, step.line);
        // The body is listed once, one level deeper, however often it is repeated. A Repeat at
        // depth 0 with two plain steps gives four rows: its own text, two rows indented by two
        // blanks, and END.
        if (step.kind == SequenceStep::Repeat) {
            addSteps(step.body, depth + 1);
            addRow(QStringLiteral("END"), depth, QString(), 0);
        }
    }
}

void SequenceWindow::addRow(const QString &text, int depth, const QString &file, qsizetype line)
{
    // Must come before the map entry, since count() - 1 is then the row just added. When several
    // steps share a file and line, the first row keeps the key.
    steps->addItem(QString(depth * 2, QLatin1Char(' ')) + text);
    if (!file.isEmpty() && !rows.contains(rowKey(file, line)))
        rows.insert(rowKey(file, line), steps->count() - 1);
}

void SequenceWindow::markStep(const SequenceStep &step)
{
    // A step that is not in the map gives -1, which equals no row: the loop then takes the bold
    // type off every row, and the current item stays where it was.
    const int row = rows.value(rowKey(step.file, step.line), -1);
    for (int i = 0; i < steps->count(); ++i) {
        QFont font = steps->item(i)->font();
        font.setBold(i == row);
        steps->item(i)->setFont(font);
    }
    // Marked by weight and by the current item, not by colour alone.
    if (row >= 0) {
        // NoUpdate moves the current item without touching the selection, which this list does not
        // use.
        steps->setCurrentRow(row, QItemSelectionModel::NoUpdate);
        steps->scrollToItem(steps->item(row));
    }
}

QString SequenceWindow::stateText() const
{
    // There is no default branch, so a compiler that checks enum switches can point out a state
    // added later. The empty text at the end is for a value outside the five.
    switch (control->state()) {
    case SequenceControl::Idle:
        return control->hasSequence() ? tr("Ready") : tr("No sequence");
    case SequenceControl::Running:
        return tr("Running step %1 of %2").arg(control->stepsStarted()).arg(control->stepCount());
    case SequenceControl::Paused:
        return tr("Paused at step %1 of %2").arg(control->stepsStarted()).arg(control->stepCount());
    case SequenceControl::Finished:
        return tr("Finished");
    case SequenceControl::Aborted:
        return tr("Aborted");
    }
    return QString();
}

void SequenceWindow::refresh()
{
    const Sequence &sequence = control->sequence();
    if (shownFile != sequence.file)
        fillSteps();
    name->setText(sequence.file.isEmpty()
                      ? tr("Open a sequence file with Sequences > Open...")
                      : QDir::toNativeSeparators(sequence.file));
    // QProgressBar shows a busy indicator for a range of 0 to 0, so the maximum is at least 1 even
    // without steps.
    progress->setRange(0, qMax(1, control->stepCount()));
    // A finished sequence fills the bar whatever number of steps was started; otherwise the bar
    // counts a step from its start, not from its end.
    progress->setValue(control->state() == SequenceControl::Finished ? progress->maximum()
                                                                     : control->stepsStarted());
    state->setText(stateText());
    elapsed->setText(duration(control->elapsedMs()));
    remaining->setText(control->isBusy() ? duration(control->remainingMs()) : QString());
    result->setText(control->lastResult());
    // The clock is touched only when it disagrees with the control. start() on a running QTimer
    // begins the interval again, so calling it at every change could keep putting off the next
    // tick.
    if (control->isBusy() != clock->isActive())
        control->isBusy() ? clock->start() : clock->stop();
}

QString SequenceWindow::duration(qint64 ms)
{
    // Parts of a second are dropped. 3725000 ms are 3725 s: 3725 / 3600 = 1, 62 % 60 = 2 and 3725
    // % 60 = 5 give "1:02:05". Hours are not padded and may pass 24.
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
