#include "link/smsg.h"

#include <QRegularExpression>

#include "link/commandtable.h"

namespace {

const int registered = qRegisterMetaType<SMsg>("SMsg");

void splitNode(const QString &whole, QString &node, QString &sub)
{
    const qsizetype dot = whole.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        node = whole;
        return;
    }
    node = whole.left(dot);
    sub = whole.mid(dot + 1);
}

const QRegularExpression &whiteSpaceRun()
{
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

bool isAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Simplified text holds no white space but single blanks, as far as ASCII
// goes; beyond it the expression's idea of white space is the authority.
QStringList splitSimplified(const QString &text)
{
    if (isAscii(text))
        return text.split(QLatin1Char(' '));
    return text.split(whiteSpaceRun());
}

} // namespace

int SMsg::parse(const QString &rawLine)
{
    Q_UNUSED(registered);
    *this = SMsg();
    const QString line = rawLine.simplified();
    const qsizetype gt = line.indexOf(QLatin1Char('>'));
    if (gt < 0) {
        params = line;
        return kind = Unparsed;
    }
    from = line.left(gt);
    splitNode(from, fromNode, fromSub);

    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        params = line.mid(gt + 1);
        return kind = Unparsed;
    }
    to = line.mid(gt + 1, blank - gt - 1);
    const qsizetype dot = line.indexOf(QLatin1Char('.'), gt + 1);
    if (dot >= 0 && dot < blank) {
        toNode = line.mid(gt + 1, dot - gt - 1);
        toSub = line.mid(dot + 1, blank - dot - 1);
    } else {
        toNode = to;
    }

    const QChar first = blank + 1 < line.size() ? line.at(blank + 1) : QChar();
    kind = first == QLatin1Char('@') ? Reply : first == QLatin1Char('_') ? Event : Command;

    const qsizetype second = line.indexOf(QLatin1Char(' '), blank + 1);
    if (second >= 0) {
        cmd = line.mid(blank + 1, second - blank - 1);
        params = line.mid(second + 1).simplified();
        if (!params.isEmpty())
            paramList = splitSimplified(params);
    } else {
        cmd = line.mid(blank + 1);
    }
    lookupCmdId();
    return kind;
}

void SMsg::lookupCmdId()
{
    cmdId = NoCommand;
    for (const CommandEntry *entry = commandTable; entry->id != NoCommand; ++entry) {
        if (entry->name == cmd) {
            cmdId = entry->id;
            return;
        }
    }
}
