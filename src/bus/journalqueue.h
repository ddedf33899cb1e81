#pragma once

#include <deque>

#include <QtGlobal>

#include "bus/busstate.h"

// Journal lines waiting for the broker: the newest `capacity` kept, the
// oldest dropped and counted.
class JournalQueue
{
public:
    static constexpr qsizetype defaultCapacity = 10000;

    explicit JournalQueue(qsizetype capacity = defaultCapacity) : capacity(capacity) {}

    void push(const BusJournalLine &line);
    std::deque<BusJournalLine> takeAll();
    qsizetype size() const { return qsizetype(lines.size()); }
    // Dropped since the last call.
    qsizetype takeDroppedCount();

private:
    qsizetype capacity;
    std::deque<BusJournalLine> lines;
    qsizetype dropped = 0;
};
