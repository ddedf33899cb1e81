/*
 * Ties a panel of input and display fields to one controller device. What the operator types goes
 * to the device, and the device's signals call the show methods, which read the device again
 * instead of taking values from the signal. The device therefore holds the state; the panel adds
 * only a flag for a pending repaint of the flow field and an information box.
 */
#include "devices/amfc.h"

#include <QMessageBox>

#include "plant/controllerdevice.h"

namespace {

// Six significant digits: 1234567 shows as "1.23457e+06".
QString general(double value)
{
    return QString::number(value, 'g', 6);
}

} // namespace

aMFC::aMFC(ControllerDevice *device) : aNode(device), shownController(device)
{
    setupUi(this);
    const QString dispName = device->dispName;
    // Created without a parent, so nothing else deletes it; the destructor must.
    infoBox = new QMessageBox;
    infoBox->setWindowTitle(
        tr("Info: %1").arg(dispName.trimmed().isEmpty() ? device->name : dispName));
    DispName->setText(dispName);
    if (device->dummy)
        hideInfoFrame();
    // A ramp handler, if set, sees the text first. Returning true means it has dealt with it;
    // otherwise the text goes to the device as a set point.
    const auto sendTyped = [this] {
        if (!rampHandler || !rampHandler(NewSetPoint->text()))
            shownController->operatorSetPoint(NewSetPoint->text());
    };
    connect(UpdateSetPoint, &QPushButton::clicked, this, sendTyped);
    connect(NewSetPoint, &QLineEdit::returnPressed, this, sendTyped);
    connect(InfoB, &QPushButton::clicked, this, &aMFC::showInfo);
    connect(Purge, &QLineEdit::editingFinished, this,
            [this] { shownController->operatorPurge(Purge->text()); });
    connect(device, &Device::newStat, this, &aMFC::showStat);
    connect(device, &ControllerDevice::newValue, this, &aMFC::showValues);
    connect(device, &ControllerDevice::setPointShown, this, &aMFC::showSetPoint);
    connect(device, &ControllerDevice::purgeShown, this, &aMFC::showPurge);
    showPurge();
    showStat();
}

aMFC::~aMFC()
{
    delete infoBox;
}

bool aMFC::hasInfoFrame() const
{
    // Asks whether the frame was hidden explicitly; `isVisible` would also be false while the
    // window itself is not yet shown.
    return !InfoFrame->isHidden();
}

void aMFC::hideInfoFrame()
{
    InfoFrame->hide();
}

void aMFC::showStat()
{
    const int state = Style::stateOf(shownController->stat);
    OCStat->setText(style.stateText(state));
    // Setting the same sheet again would parse it and restyle for nothing.
    if (OCStat->styleSheet() != style.stateSheet(state))
        OCStat->setStyleSheet(style.stateSheet(state));
}

void aMFC::showValues()
{
    if (NowSetPoint->text() != shownController->setValueText())
        NowSetPoint->setText(shownController->setValueText());
    // A burst of reports paints the field once, after the burst.
    if (!flowFieldDirty) {
        flowFieldDirty = true;
        // Queued, so it runs once control is back in the event loop; reports arriving until then
        // find the flag set and add no further call.
        QMetaObject::invokeMethod(this, &aMFC::showShownFlow, Qt::QueuedConnection);
    }
}

void aMFC::showShownFlow()
{
    // Cleared so that the next report can queue a repaint again.
    flowFieldDirty = false;
    Floating->setText(shownController->flowText());
}

void aMFC::showSetPoint()
{
    NewSetPoint->setText(shownController->setPointText());
}

void aMFC::showPurge()
{
    // Overwrites the field with the value the device holds, in place of what was typed.
    Purge->setText(general(shownController->purgeMag));
}

void aMFC::showInfo()
{
    const ControllerDevice *c = shownController;
    QString gases = tr("My Cf = %1, Cf of Gases =").arg(general(c->cf));
    // Passing both arguments in one call keeps a "%1" inside a device name from being replaced.
    for (const Device *n : c->feedingUpstream())
        gases += QStringLiteral(" %1(%2)").arg(general(n->cf), n->dispName);
    const QStringList lines{tr("Setting SV = %1, MFC_SV = %2, MFC_PV = %3")
                                .arg(general(c->setSV), general(c->mfcSV), general(c->mfcPV)),
                            tr("MFC to Disp Factor = %1, Disp to MFC Factor = %2")
                                .arg(general(c->mfcToDisp()), general(c->dispToMfc())),
                            gases};
    // The text is built anew on each click, so an open box does not follow the device.
    infoBox->setText(lines.join(QLatin1Char('\n')));
    infoBox->show();
}
