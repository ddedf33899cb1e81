#include "window/alarmdisplay.h"

#include <algorithm>

#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include "devices/anode.h"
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
// Pixels between a box and its outline.
const double outlineGap = 4;

} // namespace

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

    // Once a second: half on, half off.
    blinkTimer = new QTimer(this);
    blinkTimer->setInterval(500);
    connect(blinkTimer, &QTimer::timeout, this, &AlarmDisplay::blink);
    connect(model, &AlarmModel::alarmsChanged, this, &AlarmDisplay::showAlarms);
}

void AlarmDisplay::watchPanel(aNode *device)
{
    frames.insert(device, new AlarmFrame(device));
}

void AlarmDisplay::showList()
{
    if (!list)
        list = new AlarmWindow(model, window);
    list->show();
    list->raise();
    list->activateWindow();
}

void AlarmDisplay::blink()
{
    blinkOn = !blinkOn;
    showFrames();
}

void AlarmDisplay::showAlarms()
{
    bool anyBlinking = false;
    for (auto it = frames.cbegin(); it != frames.cend(); ++it)
        anyBlinking = anyBlinking || model->isActiveUnacknowledged(it.key());
    if (anyBlinking && !blinkTimer->isActive()) {
        blinkOn = true;
        blinkTimer->start();
    } else if (!anyBlinking) {
        blinkTimer->stop();
        blinkOn = true;
    }
    showFrames();
    showSummary();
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
    summaryButton->setStyleSheet(QLatin1String(active > 0 ? activeSheet : unacknowledgedSheet));
    summaryButton->show();
}

void AlarmDisplay::showFrames()
{
    for (auto it = frames.cbegin(); it != frames.cend(); ++it) {
        const bool active = model->isActive(it.key());
        const bool blinking = model->isActiveUnacknowledged(it.key());
        AlarmFrame *frame = it.value();
        frame->setVisible(active && (blinkOn || !blinking));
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
        const double left = coord.toScreenX(double(n->diagX) - n->diagHalfW);
        const double right = coord.toScreenX(double(n->diagX) + n->diagHalfW);
        const double top = coord.toScreenY(double(n->diagY) + n->diagHalfH);
        const double bottom = coord.toScreenY(double(n->diagY) - n->diagHalfH);
        p->drawRect(QRectF(QPointF(std::min(left, right), std::min(top, bottom)),
                           QPointF(std::max(left, right), std::max(top, bottom)))
                        .adjusted(-outlineGap, -outlineGap, outlineGap, outlineGap));
    }
    p->restore();
}
