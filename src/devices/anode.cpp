/*
 * Passes state queries and the toggle on to the device, and marks the panel whenever the values on
 * it are not live. Each livenessChanged signal leads to showLiveness(), which reads three flags
 * afresh and sets both the overlay and the tooltip from them.
 */
#include "devices/anode.h"

#include "devices/liveoverlay.h"
#include "plant/device.h"

aNode::aNode(Device *device) : QFrame(nullptr), shown(device)
{
    connect(device, &Device::livenessChanged, this, &aNode::showLiveness);
    // Nothing shown is live before the first verdict.
    showLiveness();
}

bool aNode::isOn() const
{
    return shown->isOn();
}

QString aNode::statText() const
{
    return shown->statText();
}

void aNode::toggle()
{
    shown->toggle();
}

void aNode::showLiveness()
{
    const bool live = shown->isShownLive();
    const bool answering = shown->isAnswering();
    const bool confirmed = shown->isConfirmed();
    if (!overlay) {
        // A panel that has been live from the start never gets an overlay.
        if (live && answering && confirmed)
            return;
        overlay = new LiveOverlay(this);
        ownToolTip = toolTip();
    }
    // A command the device did not confirm is hatched as for no answer.
    overlay->showState(live, answering && confirmed);
    // The tooltip names one reason only: unconfirmed goes before unanswered, and that before a
    // lost link.
    if (!confirmed)
        setToolTip(tr("Not confirmed: the device's state did not confirm the last command "
                      "in time"));
    else if (!answering)
        setToolTip(tr("Not answering: its device node left two state queries in a row "
                      "unanswered"));
    else if (!live)
        setToolTip(tr("Not live: no link to the server"));
    else
        setToolTip(ownToolTip);
}
