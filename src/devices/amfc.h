#pragma once

#include <functional>

#include "devices/anode.h"
#include "devices/style.h"
#include "ui_mfcc.h"

class ControllerDevice;
class QMessageBox;

// The panel of a mass-flow controller: the set point typed and in force, the
// reported set value and flow, the purge magnification and the Info box.
class aMFC : public aNode, private Ui_MFCC
{
    Q_OBJECT

public:
    explicit aMFC(ControllerDevice *device);
    ~aMFC() override;

    ControllerDevice *controller() const { return shownController; }
    // Takes Set before the controller does (a ramp); true when it took it.
    void setRampHandler(std::function<bool(const QString &typed)> handler)
    {
        rampHandler = std::move(handler);
    }
    bool hasInfoFrame() const;
    void hideInfoFrame();

    Style style;
    QMessageBox *infoBox = nullptr;

private:
    void showStat();
    void showValues();
    void showShownFlow();
    void showSetPoint();
    void showPurge();
    void showInfo();

    ControllerDevice *shownController;
    std::function<bool(const QString &typed)> rampHandler;
    // The field takes a burst's flows once, after the burst.
    bool flowFieldDirty = false;
};
