#pragma once

#include <QString>

#include "common/plantshape.h"

// Builds plants of any size from one module of ten devices: three source
// valves into two controllers, a manifold, an outlet valve, a junction, a
// vent valve, and a section valve that chains the module to the previous
// junction. The chain makes the deepest path grow with the plant; the
// manifolds branch at every module.
class PlantGenerator
{
public:
    static constexpr int devicesPerModule = 10;

    // `header` is prepended (server settings); `devices` is rounded up to
    // whole modules.
    static PlantShape generate(int devices, const QString &header);
};
