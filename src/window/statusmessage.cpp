/*
 * Keeps the full text in whole and puts only an elided copy into the label. The copy is made again
 * at each new text and each resize, so a shortened message grows back when there is room.
 */
#include "window/statusmessage.h"

#include <QResizeEvent>
#include <QSizePolicy>
#include <QTimer>

StatusMessage::StatusMessage(QWidget *parent) : QLabel(parent), timeout(new QTimer(this))
{
    setObjectName(QStringLiteral("statusMessage"));
    // Its width is what the fields leave; its text never pushes them.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setMinimumWidth(0);
    // Without this QLabel would guess the format, and a text that looks like markup would be
    // rendered as such.
    setTextFormat(Qt::PlainText);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, this, &StatusMessage::clearMessage);
}

void StatusMessage::showMessage(const QString &text, int timeoutMs)
{
    whole = text;
    setToolTip(text);
    elide();
    // start() on a running timer begins again, and stop() keeps the timeout of an earlier message
    // from clearing one that is to stay.
    if (timeoutMs > 0)
        timeout->start(timeoutMs);
    else
        timeout->stop();
}

void StatusMessage::clearMessage()
{
    timeout->stop();
    whole.clear();
    setToolTip(QString());
    setText(QString());
}

void StatusMessage::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void StatusMessage::elide()
{
    // The margin is taken off on both sides: 200 pixels with a margin of 4 leave 192. A label
    // narrower than its margins counts as having no room.
    const int room = contentsRect().width() - 2 * margin();
    setText(fontMetrics().elidedText(whole, Qt::ElideRight, qMax(0, room)));
}
