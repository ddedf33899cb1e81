/*
 * Holds journal lines in arrival order up to a fixed capacity and counts those it loses.
 */
#include "bus/journalqueue.h"

#include <utility>

void JournalQueue::push(const BusJournalLine &line)
{
    if (capacity <= 0) {
        ++dropped;
        return;
    }
    // With capacity 3, a fourth line pushes out the first.
    if (size() >= capacity) {
        lines.pop_front();
        ++dropped;
    }
    lines.push_back(line);
}

std::deque<BusJournalLine> JournalQueue::takeAll()
{
    return std::exchange(lines, {});
}

qsizetype JournalQueue::takeDroppedCount()
{
    return std::exchange(dropped, 0);
}
