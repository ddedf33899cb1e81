#include "kavixserver/linequeue.h"

#include <algorithm>
#include <cstring>

void LineQueue::consume(qsizetype count)
{
    head += count;
    if (head == bytes.size()) {
        bytes.clear();
        head = 0;
    } else if (head > 64 * 1024 && head > bytes.size() / 2) {
        bytes.remove(0, head);
        head = 0;
    }
}

// Down to half the limit at once, so that a flood costs one move per half
// a limit, not one per line.
int LineQueue::dropOldest()
{
    const char *base = bytes.constData();
    const char *end = base + bytes.size();
    const char *from = base + head;
    if (head > 0 && base[head - 1] != '\n')
        from = static_cast<const char *>(std::memchr(from, '\n', size_t(end - from))) + 1;
    const char *to = from;
    int lost = 0;
    while (to < end && (end - to) + (from - (base + head)) > limit / 2) {
        to = static_cast<const char *>(std::memchr(to, '\n', size_t(end - to))) + 1;
        ++lost;
    }
    bytes.remove(from - base, to - from);
    return lost;
}
