#pragma once

#include <QList>

class Device;

// The gas lines between the devices. Links are made here and nowhere else,
// and never into a circle, so every walk upstream ends and a device's
// answers (whether gas flows, which gases) do not depend on who asks.
class PlantGraph
{
public:
    struct Link
    {
        Device *from;
        Device *to;
    };

    // Makes the links in order, each unless it would close a circle with the
    // links made before it; tells for each whether it was made. A plant
    // without a circle is checked in one pass over all its links.
    static QList<bool> link(const QList<Link> &links);
    // One link; false, and nothing changes, when it would close a circle.
    static bool link(Device *from, Device *to);
    // Walking upstream from `from` meets `to` (or `to` is `from`).
    static bool feeds(const Device *to, const Device *from);

private:
    static bool closeNoCircle(const QList<Link> &links);
    static void add(Device *from, Device *to);
};
