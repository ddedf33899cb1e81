#pragma once

#include <QPointer>

#include "devices/anode.h"
#include "devices/style.h"
#include "ui_avalve.h"

class QLineEdit;
class QMessageBox;
class ValveDevice;

// The panel of a valve: its state on the button, its countdowns, and the
// box of a refusal.
class aValve : public aNode, private Ui_aValve
{
    Q_OBJECT

public:
    explicit aValve(ValveDevice *device);

    ValveDevice *valve() const { return shownValve; }
    void showTimeToOpenField();
    void showTimeToCloseField();

    Style style;

private:
    void fitCountdownFields();
    void showStat();
    void showCountdown(bool opening, int ms, bool running);
    void showRefusal(const QString &refusal);
    void newTimeToOpen();
    void newTimeToClose();
    static QString countdownText(int remain_msec);

    ValveDevice *shownValve;
    // One box at a time, so refusals that nobody answers do not pile up.
    QPointer<QMessageBox> refusalBox;
};
