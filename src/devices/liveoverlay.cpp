/*
 * Paints a see-through marking over a panel while its values are not live. showState() stores two
 * flags and shows or hides the widget, and paintEvent() draws from them. An event filter on the
 * panel keeps the marking as large as the panel and above its other children.
 */
#include "devices/liveoverlay.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

LiveOverlay::LiveOverlay(QWidget *panel) : QWidget(panel)
{
    setObjectName(QStringLiteral("liveOverlay"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    panel->installEventFilter(this);
    hide();
}

void LiveOverlay::showState(bool isLinked, bool isAnswering)
{
    linked = isLinked;
    answering = isAnswering;
    if (linked && answering) {
        hide();
        return;
    }
    cover();
    show();
    update();
}

void LiveOverlay::cover()
{
    setGeometry(parentWidget()->rect());
    // Widgets the panel gets later would lie above it.
    raise();
}

bool LiveOverlay::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden overlay need not follow the panel, since showState() calls cover() before showing
    // it again.
    if (watched == parentWidget() && !isHidden() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded ||
         event->type() == QEvent::Show))
        cover();
    return QWidget::eventFilter(watched, event);
}

void LiveOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect frame = rect().adjusted(1, 1, -2, -2);
    if (!linked) {
        p.fillRect(rect(), QColor(236, 236, 236, 170));
        p.setPen(QPen(QColor(90, 90, 90), 2, Qt::DashLine));
        p.drawRect(frame);
    }
    if (!answering) {
        p.fillRect(rect(), QBrush(QColor(170, 0, 0, 120), Qt::BDiagPattern));
        // When both markings apply, this frame covers the grey one and stays dashed, so the
        // missing link still shows.
        p.setPen(QPen(QColor(170, 0, 0), 2, linked ? Qt::SolidLine : Qt::DashLine));
        p.drawRect(frame);
    }
}
