/*
 * Turns the alarm model's state into what the operator sees and hears, and carries requests back
 * to the model. A change of the alarms runs showAlarms, which sets the blink timer and then
 * refreshes frames, summary, flood mark and sound; a blink tick or a change of the out-of-service
 * list refreshes the frames alone. Each refresh asks the model again, so no copy of the alarm
 * state can go stale here. A panel gets its frame and its service menu through watchPanel.
 */
#include "window/alarmdisplay.h"

#include <algorithm>

#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "alarms/outofservicelist.h"
#include "alarms/views/alarmprioritystyle.h"
#include "alarms/views/alarmsound.h"
#include "alarms/views/shelvedialog.h"
#include "app/logmessage.h"
#include "devices/amfc.h"
#include "devices/anode.h"
#include "plant/device.h"
#include "diagram/chcoord.h"
#include "window/alarmframe.h"
#include "window/alarmmodel.h"
#include "window/alarmwindow.h"

namespace {

// A sheet of its own paints the button's background, which the platform
// style leaves to itself.
const char activeSheet[] = "QPushButton { background-color: rgb(220, 0, 0); color: white;"
                           " border: 1px solid rgb(150, 0, 0); padding: 1px 8px; }";
const char unacknowledgedSheet[] = "QPushButton { background-color: rgb(255, 200, 0); color: black;"
                                   " border: 1px solid rgb(180, 130, 0); padding: 1px 8px; }";
const char floodSheet[] =
    "QLabel { background-color: rgb(255, 200, 0); color: black;"
    " border: 1px solid rgb(180, 130, 0); padding: 1px 8px; font-weight: bold; }";
// Pixels between a box and its outline.
const double outlineGap = 4;

// The key for the model's out-of-service calls and for matching its changed signal. The node must
// already have its Device.
QString nameOf(const aNode *device)
{
    // As its alarms name it.
    return device->device()->dispName;
}

} // namespace

// The status bar takes ownership of the three parentless widgets. Each is hidden before it is
// added, because the bar shows a widget that was not explicitly hidden.
AlarmDisplay::AlarmDisplay(AlarmModel *model, QWidget *window, QStatusBar *statusBar)
    : QObject(window), model(model), window(window)
{
    summaryButton = new QPushButton;
    summaryButton->setObjectName(QStringLiteral("AlarmSummary"));
    summaryButton->setToolTip(tr("Open the alarm list"));
    summaryButton->setCursor(Qt::PointingHandCursor);
    summaryButton->hide();
    statusBar->addPermanentWidget(summaryButton);
    connect(summaryButton, &QPushButton::clicked, this, &AlarmDisplay::showList);

    floodLabel = new QLabel(tr("Alarm flood"));
    floodLabel->setObjectName(QStringLiteral("AlarmFlood"));
    floodLabel->setToolTip(tr("More than 10 alarms in 10 minutes: the list groups them by source"));
    floodLabel->setStyleSheet(QLatin1String(floodSheet));
    floodLabel->hide();
    statusBar->addPermanentWidget(floodLabel);

    silenceB = new QPushButton(tr("Silence"));
    silenceB->setObjectName(QStringLiteral("AlarmSilence"));
    silenceB->setToolTip(tr("Stop the alarm sound without acknowledging"));
    silenceB->hide();
    statusBar->addPermanentWidget(silenceB);
    connect(silenceB, &QPushButton::clicked, this, &AlarmDisplay::silence);

    // Once a second: half on, half off.
    blinkTimer = new QTimer(this);
    blinkTimer->setInterval(500);
    connect(blinkTimer, &QTimer::timeout, this, &AlarmDisplay::blink);
    connect(model, &AlarmModel::alarmsChanged, this, &AlarmDisplay::showAlarms);
    connect(model->outOfServiceList(), &OutOfServiceList::changed, this, &AlarmDisplay::showFrames);
}

// Call once per panel: a second call would replace the hash entry while the first frame stayed on
// the panel, and would connect the menu twice. The hash keeps plain pointers, so a watched panel
// must outlive the refreshes.
void AlarmDisplay::watchPanel(aNode *device)
{
    frames.insert(device, new AlarmFrame(device));
    offerService(device);
}

// From the panel's context menu and, where it has one, its Info box.
void AlarmDisplay::offerService(aNode *device)
{
    device->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(device, &QWidget::customContextMenuRequested, this, [this, device](const QPoint &at) {
        // popup() returns at once, so the menu lives on the heap and deletes itself on closing.
        auto *menu = new QMenu(device);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const bool out = model->isOutOfService(nameOf(device));
        menu->addAction(out ? tr("Put in Service") : tr("Out of Service..."), this,
                        [this, device] { toggleService(device); });
        menu->popup(device->mapToGlobal(at));
    });
    auto *mfc = qobject_cast<aMFC *>(device);
    if (!mfc || !mfc->infoBox)
        return;
    // A message box supplies its own Ok only while it has no buttons, so the service button alone
    // would take it away.
    mfc->infoBox->addButton(QMessageBox::Ok);
    QPushButton *button = mfc->infoBox->addButton(tr("Out of Service..."), QMessageBox::ActionRole);
    button->setObjectName(QStringLiteral("OutOfServiceB"));
    connect(button, &QPushButton::clicked, this, [this, device] { toggleService(device); });
    // The signal speaks for whichever device changed, hence the name check. With the button as
    // context, the connection ends when the button goes.
    connect(model->outOfServiceList(), &OutOfServiceList::changed, button,
            [button, device](const QString &name, bool out) {
                if (name == nameOf(device))
                    button->setText(out ? tr("Put in Service") : tr("Out of Service..."));
            });
}

// Asks the model at the click, so the action follows the current state even if it changed while
// the menu was open.
void AlarmDisplay::toggleService(aNode *device)
{
    if (model->isOutOfService(nameOf(device)))
        model->putInService(nameOf(device));
    else
        askOutOfService(device);
}

void AlarmDisplay::askOutOfService(aNode *device)
{
    ShelveDialog *dialog = ShelveDialog::outOfService(nameOf(device), window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("OutOfServiceDialog"));
    // open() does not wait, so the model is told only on acceptance and a cancelled dialog changes
    // nothing. The reason can still be read here because deletion on close is deferred.
    connect(dialog, &QDialog::accepted, this, [this, dialog, device] {
        QString error;
        if (!model->takeOutOfService(nameOf(device), dialog->reason(), &error))
            logMessage(error);
    });
    dialog->open();
}

AlarmWindow *AlarmDisplay::listWindow() const
{
    return list;
}

void AlarmDisplay::showList()
{
    // The QPointer turns null if the window is destroyed, and the next call then builds a new one.
    // A new window missed any sound that started earlier, so it is told the state here; later
    // changes arrive through the connection made in showSound.
    if (!list) {
        list = new AlarmWindow(model, window, history);
        connect(list, &AlarmWindow::silenceAsked, this, &AlarmDisplay::silence);
        list->setSounding(alarmSound && alarmSound->isSounding());
    }
    list->show();
    list->raise();
    list->activateWindow();
}

void AlarmDisplay::blink()
{
    blinkOn = !blinkOn;
    showFrames();
}

void AlarmDisplay::silence()
{
    if (alarmSound)
        alarmSound->silence();
}

void AlarmDisplay::showAlarms()
{
    bool anyBlinking = false;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        anyBlinking = anyBlinking || model->isActiveUnacknowledged(it.key());
    // Starting with the phase on shows a new alarm's frame at once instead of up to 500 ms later.
    // While the timer runs, further alarms join the current phase.
    if (anyBlinking && !blinkTimer->isActive()) {
        blinkOn = true;
        blinkTimer->start();
    } else if (!anyBlinking) {
        blinkTimer->stop();
        blinkOn = true;
    }
    showFrames();
    showSummary();
    floodLabel->setVisible(model->inFlood());
    showSound();
}

void AlarmDisplay::showSound()
{
    const int high = model->unacknowledgedHighCount();
    // Made at the first High alarm: a panel without one never opens the audio device.
    if (!alarmSound && high == 0)
        return;
    if (!alarmSound) {
        // The sound file is read only here, so setSoundFile has no effect once the sound exists.
        AlarmSound::Options options;
        options.file = soundFile;
        alarmSound = new AlarmSound(options, this);
        if (!alarmSound->problem().isEmpty())
            logMessage(alarmSound->problem());
        // Connected before the count is passed on below, so that the first change of sounding
        // already reaches the button and the list.
        connect(alarmSound, &AlarmSound::soundingChanged, silenceB, &QWidget::setVisible);
        connect(alarmSound, &AlarmSound::soundingChanged, this, [this](bool sounding) {
            if (list)
                list->setSounding(sounding);
        });
    }
    alarmSound->setUnacknowledgedHigh(high);
}

void AlarmDisplay::showSummary()
{
    const int active = model->activeCount();
    const int unacknowledged = model->unacknowledgedCount();
    if (active == 0 && unacknowledged == 0) {
        summaryButton->hide();
        return;
    }
    summaryButton->setText(
        tr("Alarms: %1 active, %2 unacknowledged").arg(active).arg(unacknowledged));
    // With 0 active and 2 unacknowledged alarms the button has no icon and the yellow sheet; a
    // single active alarm is enough for the red sheet and the icon of the highest active priority.
    summaryButton->setIcon(active > 0 ? AlarmPriorityStyle::icon(model->highestActivePriority())
                                      : QIcon());
    summaryButton->setStyleSheet(QLatin1String(active > 0 ? activeSheet : unacknowledgedSheet));
    summaryButton->show();
}

void AlarmDisplay::showFrames()
{
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        AlarmFrame *frame = it.value();
        const bool out = model->isOutOfService(nameOf(it.key()));
        const bool active = model->isActive(it.key());
        const bool blinking = model->isActiveUnacknowledged(it.key());
        frame->setOutOfService(out);
        frame->setPriority(model->priority(it.key()));
        // Out of service wins and stays steady. Otherwise an active alarm shows steadily once
        // acknowledged and follows blinkOn until then.
        frame->setVisible(out || (active && (blinkOn || !blinking)));
        if (frame->isVisible())
            frame->raise();
    }
}

void AlarmDisplay::drawOutlines(QPainter *p, const QList<aNode *> &nodes,
                                const ChCoord &coord) const
{
    p->save();
    QPen pen(QColor(255, 0, 0), 2);
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    for (const aNode *n : nodes) {
        if (!model->isActive(n))
            continue;
        const Device *d = n->device();
        // The edges are found in diagram units first: diagX 100 with diagHalfW 20 gives 80 and
        // 120, which are then converted to the screen.
        const double left = coord.toScreenX(double(d->diagX) - d->diagHalfW);
        const double right = coord.toScreenX(double(d->diagX) + d->diagHalfW);
        const double top = coord.toScreenY(double(d->diagY) + d->diagHalfH);
        const double bottom = coord.toScreenY(double(d->diagY) - d->diagHalfH);
        // min and max keep the rectangle upright whichever way the screen axes run. The gap is
        // added after the conversion, so it does not scale with the diagram.
        p->drawRect(QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                           QPointF(std::max(left, right), std::max(top, bottom)))
                        .adjusted(-outlineGap, -outlineGap, outlineGap, outlineGap));
    }
    p->restore();
}
