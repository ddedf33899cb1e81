/*
 * Shows the text, tooltip and colour of a bridge's state, read afresh from the bridge once at
 * construction and again on each `statusChanged`.
 */
#include "bus/ui/busstatuslabel.h"

#include "bus/busbridge.h"

namespace {

const char notConnectedSheet[] = "background-color: rgb(204, 0, 0); color: rgb(255, 255, 255);";

} // namespace

BusStatusLabel::BusStatusLabel(BusBridge *bridge, QWidget *parent) : QLabel(parent), bridge(bridge)
{
    setObjectName(QStringLiteral("busState"));
    setMargin(2);
    showStatus();
    connect(bridge, &BusBridge::statusChanged, this, &BusStatusLabel::showStatus);
}

void BusStatusLabel::showStatus()
{
    setText(bridge->statusText());
    setToolTip(bridge->statusToolTip());
    const bool connected = bridge->status() == BusBridge::Status::Connected;
    // The empty sheet takes the red off again once the bridge is connected.
    setStyleSheet(connected ? QString() : QString::fromLatin1(notConnectedSheet));
}
