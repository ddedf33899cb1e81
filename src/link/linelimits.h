#pragma once

#include <QtGlobal>

// How long a protocol line may be, counted without its line feed; a longer
// line is dropped whole, so that no piece of it passes for a line of its own.
namespace LineLimits {

// What the panel takes: its devices and requesters write short lines, and
// its one read of a line holds 4000 bytes with the line feed.
inline constexpr qsizetype panelLine = 3999;

// What the server relays and a node tool takes: the panel's own answers
// ("Stat" over a whole plant) are far longer than the lines it takes.
inline constexpr qsizetype relayLine = 64 * 1024;

static_assert(panelLine < relayLine, "whatever the panel takes, the server relays");

} // namespace LineLimits
