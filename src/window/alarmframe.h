#pragma once

#include <QWidget>

#include "alarms/alarmtransition.h"

// A border drawn over a device's panel: in the colour and line of its most
// urgent alarm with that priority's mark where it hides nothing, or greyed
// with "Out of service" while the device is out of service. It follows the panel's size and lets
// every click through.
class AlarmFrame : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmFrame(QWidget *panel);

    void setPriority(AlarmTransition::Priority shown);
    void setOutOfService(bool out);
    bool isOutOfService() const { return outOfService; }

    static constexpr int width = 3;
    static constexpr int markSize = 14;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void paintOutOfService(QPainter &painter);
    QPoint markPlace() const;

    AlarmTransition::Priority priority = AlarmTransition::High;
    bool outOfService = false;
};
