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

void splitNode(QStringView whole, QString &node, QString &sub)
{
    const qsizetype dot = whole.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        assign(node, whole);
        return;
    }
    assign(node, whole.left(dot));
    assign(sub, whole.mid(dot + 1));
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

} // namespace

int SMsg::parse(const QString &rawLine)
{
    Q_UNUSED(registered);
    clear();
    const QString line = isSimplified(rawLine) ? rawLine : rawLine.simplified();
    const QStringView view(line);
    const qsizetype gt = line.indexOf(QLatin1Char('>'));
    if (gt < 0) {
        params = line;
        return kind = Unparsed;
    }
    assign(from, view.left(gt));
    splitNode(from, fromNode, fromSub);

    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        assign(params, view.mid(gt + 1));
        return kind = Unparsed;
    }
    assign(to, view.mid(gt + 1, blank - gt - 1));
    const qsizetype dot = line.indexOf(QLatin1Char('.'), gt + 1);
    if (dot >= 0 && dot < blank) {
        assign(toNode, view.mid(gt + 1, dot - gt - 1));
        assign(toSub, view.mid(dot + 1, blank - dot - 1));
    } else {
        assign(toNode, to);
    }

    const QChar first = blank + 1 < line.size() ? line.at(blank + 1) : QChar();
    kind = first == QLatin1Char('@') ? Reply : first == QLatin1Char('_') ? Event : Command;

    const qsizetype second = line.indexOf(QLatin1Char(' '), blank + 1);
    if (second >= 0) {
        assign(cmd, view.mid(blank + 1, second - blank - 1));
        // The rest of a simplified line is simplified already.
        assign(params, view.mid(second + 1));
        if (!params.isEmpty())
            splitSimplified(params, paramList);
    } else {
        assign(cmd, view.mid(blank + 1));
    }
    lookupCmdId();
    return kind;
}

// Empties every field but keeps its buffer for the next line. The items go
// first: one may share its text with params.
void SMsg::clear()
{
    paramList.resize(0);
    for (QString *field : {&from, &fromNode, &fromSub, &to, &toNode, &toSub, &cmd, &params})
        field->resize(0);
    kind = Unparsed;
    cmdId = NoCommand;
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
