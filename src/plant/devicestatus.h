#pragma once

// A device's state as last reported to the plant: what subscribers read
// instead of looking at a panel.
struct DeviceStatus
{
    bool on = false;
    double setPoint = 0;
    double setValue = 0;
    double shownSetValue = 0;
    double flow = 0;
    double shownFlow = 0;
    bool flowNormal = true;
    double purge = 1.0;
    bool answering = true;
    bool live = true;
};
