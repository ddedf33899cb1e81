/*
 * Watches the events of a status bar and its fields to keep their places. The bar's ChildPolished
 * brings in fields added later, a field's Show makes its size policy keep room when hidden, and
 * its Resize raises the minimum width to the widest seen. The filter returns false throughout, so
 * every event still reaches its widget.
 */
#include "window/statusfields.h"

#include <QChildEvent>
#include <QSizeGrip>
#include <QStatusBar>

StatusFields::StatusFields(QStatusBar *bar, QWidget *message)
    : QObject(bar), bar(bar), message(message)
{
    for (QObject *child : bar->children())
        hold(child);
    bar->installEventFilter(this);
}

bool StatusFields::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == bar) {
        // Polished: constructed whole, its own size policy set.
        if (event->type() == QEvent::ChildPolished)
            hold(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    // hold() installs the filter on widgets only, so whatever is not the bar can be cast without a
    // check.
    auto *field = static_cast<QWidget *>(watched);
    if (event->type() == QEvent::Show)
        keepRoomWhenHidden(field);
    else if (event->type() == QEvent::Resize && field->width() > field->minimumWidth())
        field->setMinimumWidth(field->width());
    return false;
}

void StatusFields::hold(QObject *child)
{
    auto *field = qobject_cast<QWidget *>(child);
    // The message must stay free to shrink, and a child that is a window of its own takes no room
    // in the bar.
    if (!field || field == message || qobject_cast<QSizeGrip *>(field) || field->isWindow())
        return;
    field->installEventFilter(this);
    // A field not shown yet has no room to keep.
    if (!field->isHidden())
        keepRoomWhenHidden(field);
}

void StatusFields::keepRoomWhenHidden(QWidget *field)
{
    QSizePolicy policy = field->sizePolicy();
    if (policy.retainSizeWhenHidden())
        return;
    policy.setRetainSizeWhenHidden(true);
    field->setSizePolicy(policy);
}
