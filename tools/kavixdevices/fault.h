#pragma once

#include <optional>

#include <QString>

// One injected fault, written KIND:TARGET[:ARGUMENT] on the command line.
struct Fault
{
    enum Kind { Stall, Ignore, Mute };

    // Null, with the reason in error, when the text is not a fault.
    static std::optional<Fault> parse(const QString &text, QString *error);

    Kind kind = Mute;
    // A node name, or a controller's address for stall and mute.
    QString target;
    // Ignore: the valve channel that no longer switches.
    QString channel;
    // Stall: the share of the set value the flow reaches.
    double fraction = 1.0;
    // Mute: how long the target behaves before it falls silent.
    int afterMs = 0;
};
