#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

#include "procedures/sequenceproblem.h"

class QAction;
class QLabel;
class QListWidget;
class QProgressBar;
class QTimer;
class SequenceControl;
struct SequenceStep;

// The running sequence at a glance, beside the panel: its steps with the
// present one marked, elapsed and remaining time, progress and the last
// result, and the buttons of the Sequences menu.
class SequenceWindow : public QWidget
{
    Q_OBJECT

public:
    SequenceWindow(SequenceControl *control, const QList<QAction *> &actions,
                   QWidget *parent = nullptr);

    // The problems of the file last opened, shown until the next one.
    void showProblems(const QString &file, const QList<SequenceProblem> &problems);
    // Why the last action was not taken.
    void showRefusal(const QString &why);
    QListWidget *stepList() const { return steps; }
    QString stateText() const;

private:
    void fillSteps();
    void addSteps(const QList<SequenceStep> &list, int depth);
    void addRow(const QString &text, int depth, const QString &file, qsizetype line);
    void markStep(const SequenceStep &step);
    void refresh();
    static QString duration(qint64 ms);

    SequenceControl *control;
    QLabel *name;
    QListWidget *steps;
    QProgressBar *progress;
    QLabel *state;
    QLabel *elapsed;
    QLabel *remaining;
    QLabel *result;
    QLabel *problems;
    QTimer *clock;
    // The row of each step's line, by file and line.
    QHash<QString, int> rows;
    QString shownFile;
};
