#include "kavixserver/routeview.h"

namespace {

bool isPrintable(char c)
{
    return c > ' ' && c < 127;
}

QByteArrayView nodeOf(QByteArrayView name)
{
    const qsizetype dot = name.indexOf('.');
    return dot < 0 ? name : name.first(dot);
}

bool isSimple(QByteArrayView rest)
{
    bool afterBlank = true;
    for (const char c : rest) {
        if (c == ' ') {
            if (afterBlank)
                return false;
            afterBlank = true;
        } else if (isPrintable(c)) {
            afterBlank = false;
        } else {
            return false;
        }
    }
    return !afterBlank;
}

} // namespace

bool RouteView::scan(QByteArrayView line, RouteView *view)
{
    qsizetype gt = -1;
    qsizetype i = 0;
    for (; i < line.size() && isPrintable(line[i]); ++i)
        if (line[i] == '>' && gt < 0)
            gt = i;
    // The receiver ends at a blank or a tab; anything else there, or no
    // receiver, is RouteHeader's to judge.
    if (i == line.size() || (line[i] != ' ' && line[i] != '\t') || gt <= 0 || i <= gt + 1)
        return false;
    view->from = line.first(gt);
    view->fromNode = nodeOf(view->from);
    view->to = line.sliced(gt + 1, i - gt - 1);
    view->toNode = nodeOf(view->to);
    if (view->fromNode.isEmpty() || view->toNode.isEmpty())
        return false;
    view->body = line.sliced(i + 1);
    // Blanks alone after the receiver are cut off by simplifying: no command.
    if (view->body.trimmed().isEmpty())
        return false;
    view->simple = line[i] == ' ' && isSimple(view->body);
    return true;
}
