#include "link/smsg.h"

#include <algorithm>

#include <QRegularExpression>
#include <QStringTokenizer>

#include "link/commandtable.h"

namespace {

const int registered = qRegisterMetaType<SMsg>("SMsg");

// Copies into the field's own buffer when nobody else holds it: parsing line
// after line into one message then allocates nothing.
void assign(QString &field, QStringView text)
{
    field.resize(text.size());
    std::copy(text.cbegin(), text.cend(), field.begin());
}

const QRegularExpression &whiteSpaceRun()
{
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

// What simplified() would leave as it is: single blanks between non-blanks.
bool isSimplified(QStringView text)
{
    QChar previous = QLatin1Char(' ');
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') ? previous == QLatin1Char(' ') : c.isSpace())
            return false;
        previous = c;
    }
    return previous != QLatin1Char(' ') || text.isEmpty();
}

bool isAscii(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Simplified text holds no white space but single blanks, as far as ASCII
// goes; beyond it the expression's idea of white space is the authority.
void splitSimplified(const QString &text, QStringList &items)
{
    if (!isAscii(text)) {
        items = text.split(whiteSpaceRun());
        return;
    }
    if (!text.contains(QLatin1Char(' '))) {
        items.append(text);
        return;
    }
    for (const QStringView item : qTokenize(QStringView(text), QLatin1Char(' ')))
        items.append(item.toString());
}

// The parts of a simplified line, as views into it.
struct Pieces
{
    QStringView from;
    QStringView fromNode;
    QStringView fromSub;
    QStringView to;
    QStringView toNode;
    QStringView toSub;
    QStringView cmd;
    QStringView params;
};

void splitNode(QStringView whole, QStringView &node, QStringView &sub)
{
    const qsizetype dot = whole.indexOf(u'.');
    node = dot < 0 ? whole : whole.left(dot);
    if (dot >= 0)
        sub = whole.mid(dot + 1);
}

int cut(QStringView line, Pieces &piece)
{
    const qsizetype gt = line.indexOf(u'>');
    if (gt < 0) {
        piece.params = line;
        return SMsg::Unparsed;
    }
    piece.from = line.left(gt);
    splitNode(piece.from, piece.fromNode, piece.fromSub);

    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0) {
        piece.params = line.mid(gt + 1);
        return SMsg::Unparsed;
    }
    piece.to = line.mid(gt + 1, blank - gt - 1);
    splitNode(piece.to, piece.toNode, piece.toSub);

    const qsizetype second = line.indexOf(u' ', blank + 1);
    if (second >= 0) {
        piece.cmd = line.mid(blank + 1, second - blank - 1);
        // The rest of a simplified line is simplified already.
        piece.params = line.mid(second + 1);
    } else {
        piece.cmd = line.mid(blank + 1);
    }
    const QChar first = piece.cmd.isEmpty() ? QChar() : piece.cmd.front();
    return first == QLatin1Char('@')   ? SMsg::Reply
           : first == QLatin1Char('_') ? SMsg::Event
                                       : SMsg::Command;
}

} // namespace

int SMsg::parse(const QString &rawLine)
{
    Q_UNUSED(registered);
    // The items go first: one may share its text with params.
    paramList.resize(0);
    const QString line = isSimplified(rawLine) ? rawLine : rawLine.simplified();
    Pieces piece;
    kind = cut(line, piece);
    assign(from, piece.from);
    assign(fromNode, piece.fromNode);
    assign(fromSub, piece.fromSub);
    assign(to, piece.to);
    assign(toNode, piece.toNode);
    assign(toSub, piece.toSub);
    assign(cmd, piece.cmd);
    assign(params, piece.params);
    cmdId = NoCommand;
    if (kind == Unparsed)
        return kind;
    if (!params.isEmpty())
        splitSimplified(params, paramList);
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
