#pragma once

#include <QObject>

class QStatusBar;
class QWidget;

// Keeps the fields of a status bar where they stand: a field never narrows
// and a hidden one keeps its room, so that its neighbours do not move when
// its text changes or it comes and goes.
class StatusFields : public QObject
{
    Q_OBJECT

public:
    // Every widget of the bar but the message, now and later.
    StatusFields(QStatusBar *bar, QWidget *message);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hold(QObject *child);
    void keepRoomWhenHidden(QWidget *field);

    QStatusBar *bar;
    QWidget *message;
};
