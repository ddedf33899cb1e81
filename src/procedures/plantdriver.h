#pragma once

#include <functional>

#include <QString>

class Plant;

// How an action on one device is carried out, for the procedures. Each says
// what came of it.
struct PlantDriver
{
    // By the plant's own device objects.
    static PlantDriver of(Plant *plant);

    // Opens or closes a valve; false with the reason when it refused.
    std::function<bool(int valve, bool open, QString *refusal)> switchValve;
    // Sends a controller's set point (display units); the value that took effect.
    std::function<double(int controller, double flow)> setFlow;
    // As "SetGas" at a channel; its answer ("Ok: ..." or "Er:...").
    std::function<QString(const QString &channel, const QString &gas, double flow)> setGas;
};
