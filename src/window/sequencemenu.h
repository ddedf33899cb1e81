#pragma once

#include <QObject>
#include <QString>

class QAction;
class QFileDialog;
class QMainWindow;
class QMenu;
class SequenceControl;
class SequenceWindow;

// The "Sequences" menu: Open..., Run, Pause, Resume, Abort, each enabled as
// the sequence's state allows, and the window that shows it.
class SequenceMenu : public QObject
{
    Q_OBJECT

public:
    SequenceMenu(QMainWindow *window, SequenceControl *control);

    QMenu *menu() const { return sequencesMenu; }
    SequenceWindow *window() const { return sequenceWindow; }
    // Reads and checks a file, and shows it with its problems.
    void open(const QString &path);
    QAction *runAction() const { return run; }

signals:
    // Why an action was not taken, for the status bar.
    void refused(const QString &why);

private:
    void chooseFile();
    void runSequence();
    void updateActions();
    void showWindow();

    QMainWindow *mainWindow;
    SequenceControl *control;
    QMenu *sequencesMenu;
    QAction *openFile;
    QAction *run;
    QAction *pause;
    QAction *resume;
    QAction *abort;
    SequenceWindow *sequenceWindow;
    QFileDialog *dialog = nullptr;
};
