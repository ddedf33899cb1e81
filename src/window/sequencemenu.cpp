/*
 * Builds the menu of sequence actions and the window that shares them. Pause, resume and abort go
 * straight to the SequenceControl, while opening and running pass through slots here that add the
 * file dialog, the refusal and the window. The control owns the state: after its changed signal
 * the enabled flags are worked out afresh from it, and nothing about a run is remembered here.
 * Refusals leave through the refused signal.
 */
#include "window/sequencemenu.h"

#include <QAction>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "procedures/sequencecontrol.h"
#include "window/sequencewindow.h"

namespace {

// Before the help menu, which stays last.
QAction *helpMenu(QMenuBar *bar)
{
    for (QAction *action : bar->actions())
        if (action->menu() && action->menu()->objectName().contains(QLatin1String("Help")))
            return action;
    // With null as the place to insert before, QMenuBar::insertMenu appends, so a bar without a
    // help menu still gets the new one at its end.
    return nullptr;
}

} // namespace

SequenceMenu::SequenceMenu(QMainWindow *window, SequenceControl *control)
    : QObject(window), mainWindow(window), control(control),
      sequencesMenu(new QMenu(tr("Se&quences"), window->menuBar()))
{
    sequencesMenu->setObjectName(QStringLiteral("menuSequences"));
    openFile = sequencesMenu->addAction(tr("&Open..."), this, &SequenceMenu::chooseFile);
    run = sequencesMenu->addAction(tr("&Run"), this, &SequenceMenu::runSequence);
    pause = sequencesMenu->addAction(tr("&Pause"), control, &SequenceControl::pause);
    resume = sequencesMenu->addAction(tr("Res&ume"), control, &SequenceControl::resume);
    abort = sequencesMenu->addAction(tr("&Abort"), control, &SequenceControl::abort);
    sequencesMenu->addSeparator();
    sequencesMenu->addAction(tr("&Show Window"), this, &SequenceMenu::showWindow);
    window->menuBar()->insertMenu(helpMenu(window->menuBar()), sequencesMenu);
    // The window gets the same QAction objects for its buttons, so one setEnabled() serves the
    // menu entry and the button alike. The actions must therefore exist before this line.
    sequenceWindow = new SequenceWindow(control, {openFile, run, pause, resume, abort}, window);
    connect(control, &SequenceControl::changed, this, &SequenceMenu::updateActions);
    // The control may have had its state before the connection was made, so the flags are set once
    // without waiting for a signal.
    updateActions();
}

void SequenceMenu::chooseFile()
{
    // Built at the first use and kept, so the control's directory is asked for once, as the place
    // to start.
    if (!dialog) {
        dialog = new QFileDialog(sequenceWindow, tr("Open Sequence"), control->directory(),
                                 tr("Sequences (*.seq);;All files (*)"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        connect(dialog, &QFileDialog::fileSelected, this, &SequenceMenu::open);
    }
    // Not exec(): the link goes on while the operator chooses.
    dialog->open();
}

void SequenceMenu::open(const QString &path)
{
    // Disabling the Open action is not enough: this method is public, and a sequence may start
    // while the file dialog is already up.
    if (control->isBusy()) {
        emit refused(tr("Sequence %1 is running").arg(control->sequence().name));
        return;
    }
    const QList<SequenceProblem> problems = control->load(path);
    sequenceWindow->showProblems(path, problems);
    showWindow();
}

void SequenceMenu::runSequence()
{
    QString why;
    // The reason for a refusal goes both to the window and out by signal; the window comes up
    // whether the run started or not.
    if (!control->run(QStringLiteral("Operator"), OperatorAction::Panel, &why)) {
        sequenceWindow->showRefusal(why);
        emit refused(why);
    }
    showWindow();
}

void SequenceMenu::updateActions()
{
    const SequenceControl::State state = control->state();
    openFile->setEnabled(!control->isBusy());
    run->setEnabled(!control->isBusy() && control->hasSequence());
    pause->setEnabled(state == SequenceControl::Running);
    resume->setEnabled(state == SequenceControl::Paused);
    abort->setEnabled(control->isBusy());
}

void SequenceMenu::showWindow()
{
    sequenceWindow->show();
    sequenceWindow->raise();
}
