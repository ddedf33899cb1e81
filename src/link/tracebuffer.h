#pragma once

// While one lives, debug messages are collected instead of written, and the
// last one to end writes them: the same bytes in the same order, but one
// write for a whole round of received lines instead of one per message.
// Warnings and worse go out at once, after what was collected before them.
class TraceBuffer
{
public:
    TraceBuffer();
    ~TraceBuffer();
    TraceBuffer(const TraceBuffer &) = delete;
    TraceBuffer &operator=(const TraceBuffer &) = delete;

    // Writes what is collected so far; also run when the process exits.
    static void flush();
};
