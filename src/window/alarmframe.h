#pragma once

#include <QWidget>

// A red border drawn over a device's panel while the device is in alarm; it
// follows the panel's size and lets every click through.
class AlarmFrame : public QWidget
{
    Q_OBJECT

public:
    explicit AlarmFrame(QWidget *panel);

    static constexpr int width = 3;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};
