#pragma once

#include <optional>

#include <QString>

// One injected fault, written KIND:TARGET[:ARGUMENT] on the command line.
struct Fault
{
    enum Kind { Stall, Ignore, Mute, GasLeak, ExhaustOff, ValveLeak };

    // Null, with the reason in error, when the text is not a fault.
    static std::optional<Fault> parse(const QString &text, QString *error);

    Kind kind = Mute;
    // A node name, a controller's address for stall and mute, a gas
    // detector's name for a gas leak, a valve's (NODE.CH) for a valve leak.
    QString target;
    // Ignore: the valve channel that no longer switches.
    QString channel;
    // Stall: the share of the set value the flow reaches.
    double fraction = 1.0;
    // GasLeak: what the detector reads, and for how long (0: for good).
    double level = 0;
    int forMs = 0;
    // Mute, GasLeak, ExhaustOff: how long the target behaves before the fault.
    int afterMs = 0;
};
