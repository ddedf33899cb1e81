#pragma once

#include <QFrame>
#include <QString>

class Device;
class LiveOverlay;

// The panel of a device: shows the device's state from its signals and
// passes the operator's input to it. A plain node has no panel of its own to
// show; its view only stands for it in the window's list.
class aNode : public QFrame
{
    Q_OBJECT

public:
    explicit aNode(Device *device);

    Device *device() const { return shown; }
    bool isOn() const;
    QString statText() const;
    void toggle();

private:
    void showLiveness();

    Device *shown;
    LiveOverlay *overlay = nullptr;
    // The panel's own tooltip, given back once its values are live again.
    QString ownToolTip;
};
