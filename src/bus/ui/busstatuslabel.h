#pragma once

#include <QLabel>

class BusBridge;

// The bridge's state for the status bar, beside the link state: the text
// always, red while the broker does not have the panel's data.
class BusStatusLabel : public QLabel
{
    Q_OBJECT

public:
    explicit BusStatusLabel(BusBridge *bridge, QWidget *parent = nullptr);

private:
    void showStatus();

    BusBridge *bridge;
};
