#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "access/accessaction.h"

class AccessControl;

// Keeps the panel's acting controls enabled only while the user at the panel
// may take their action, with the reason as the tooltip while they are not;
// each control's own tooltip comes back when it is enabled again. Takes
// widgets and actions alike. A control whose enabling also depends on other
// things (a selection, say) asks AccessControl::check itself instead.
class ControlGate : public QObject
{
    Q_OBJECT

public:
    explicit ControlGate(AccessControl *control, QObject *parent = nullptr);

    void add(QObject *widgetOrAction, AccessAction action);
    void refresh();

private:
    struct Entry
    {
        QPointer<QObject> target;
        AccessAction action;
        QString ownToolTip;
    };

    void apply(const Entry &entry) const;

    AccessControl *control;
    QList<Entry> entries;
};
