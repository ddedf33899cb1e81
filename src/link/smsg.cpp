/*
 * Splits one line of text into sender, receiver, command and parameters. parse() simplifies the
 * blanks, has cut() mark the parts as views and derive the kind from the command's first
 * character, copies the views into the members and then looks up cmdId in commandTable. The views
 * point into the simplified line, so it must live until the copies are made. number() stands
 * apart: it reads plain decimals with from_chars and leaves other texts to Qt.
 */
#include "link/smsg.h"

#include <charconv>

#include "link/commandtable.h"

namespace {

const int registered = qRegisterMetaType<SMsg>("SMsg");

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

// Splits at the first dot alone: "A.b.c" gives "A" and "b.c". Without a dot, sub is left as the
// caller had it.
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
        // Without a sender the whole line is kept in params.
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
    // In "A.1>B.2 SetValue 5" the '>' is at 3 and the blank at 7, so the receiver is the 3
    // characters from 4, "B.2".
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

// Longer texts are rare enough to be left to Qt.
constexpr qsizetype longestPlain = 32;

// Copies a plain decimal ([-]digits[.digits], a digit at least) into `out`.
bool copyPlainDecimal(QStringView text, char *out)
{
    if (text.isEmpty() || text.size() > longestPlain)
        return false;
    bool dot = false;
    bool digit = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !dot)
            dot = true;
        else if (!(c == u'-' && i == 0))
            return false;
        // ASCII digits, '.' and a leading '-' are all that get this far, so the narrowing loses
        // nothing.
        out[i] = char(c);
    }
    return digit;
}

} // namespace

double SMsg::number(QStringView text, bool *ok)
{
    char plain[longestPlain];
    double value = 0;
    if (copyPlainDecimal(text, plain)) {
        const char *end = plain + text.size();
        const std::from_chars_result read = std::from_chars(plain, end, value);
        if (read.ec == std::errc() && read.ptr == end) {
            if (ok)
                *ok = true;
            return value;
        }
    }
    return text.toDouble(ok);
}

int SMsg::parse(const QString &rawLine)
{
    Q_UNUSED(registered);
    const QString line = rawLine.simplified();
    Pieces piece;
    kind = cut(line, piece);
    from = piece.from.toString();
    fromNode = piece.fromNode.toString();
    fromSub = piece.fromSub.toString();
    to = piece.to.toString();
    toNode = piece.toNode.toString();
    toSub = piece.toSub.toString();
    cmd = piece.cmd.toString();
    params = piece.params.toString();
    // Cleared before the early return, so an object used again keeps no parameters of its previous
    // line.
    paramList.clear();
    cmdId = NoCommand;
    if (kind == Unparsed)
        return kind;
    // Simplified: the items are separated by single blanks.
    if (!params.isEmpty())
        paramList = params.split(QLatin1Char(' '));
    lookupCmdId();
    return kind;
}

void SMsg::lookupCmdId()
{
    cmdId = NoCommand;
    // The entry with the id NoCommand ends the table.
    for (const CommandEntry *entry = commandTable; entry->id != NoCommand; ++entry) {
        if (entry->name == cmd) {
            cmdId = entry->id;
            return;
        }
    }
}
