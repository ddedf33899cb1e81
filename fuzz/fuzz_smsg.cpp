// Protocol lines: SMsg::parse and the dispatch of the parsed message.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QByteArrayList>

#include "fuzzsupport.h"
#include "link/commandtable.h"
#include "link/kavix.h"
#include "link/smsg.h"

namespace {

// Shared by the slots made in countingLink() and the check after each dispatch: it is zeroed just
// before dispatch() and compared just after.
int emitted = 0;

// Twelve signals feed one counter: six for commands, three for replies and three for events. A
// signal left unconnected here would count 0 where expectedSignals() gives 1. The slots have no
// context object, so they run inside the emit and the count is complete when dispatch() returns.
Kavix *countingLink()
{
    auto *kavix = new Kavix(QStringLiteral("127.0.0.1"), QStringLiteral("1"),
                            QStringLiteral("no-such-key-file"), QStringLiteral("Plumvane"));
    const auto count = [](const SMsg &) { ++emitted; };
    QObject::connect(kavix, &Kavix::AskSetNewGas, count);
    QObject::connect(kavix, &Kavix::AskSetPurge, count);
    QObject::connect(kavix, &Kavix::AskGetMinFlow, count);
    QObject::connect(kavix, &Kavix::AskGetNowGas, count);
    QObject::connect(kavix, &Kavix::askStat, count);
    QObject::connect(kavix, &Kavix::AskIsBusy, count);
    QObject::connect(kavix, &Kavix::AnsIsOn, count);
    QObject::connect(kavix, &Kavix::AnsGetValue, count);
    QObject::connect(kavix, &Kavix::AnsGetSettingValue, count);
    QObject::connect(kavix, &Kavix::EvChangedIsOn, count);
    QObject::connect(kavix, &Kavix::EvChangedValue, count);
    QObject::connect(kavix, &Kavix::EvChangedSettingValue, count);
    return kavix;
}

// Joining the parts must give the whole back, so "a.b" passes as "a" and "b". Without a dot the
// node is the whole name and the sub-node is empty.
void requireSplit(const QString &whole, const QString &node, const QString &sub, const char *what)
{
    const bool dotted = whole.contains(QLatin1Char('.'));
    require(dotted ? whole == node + QLatin1Char('.') + sub : node == whole && sub.isEmpty(), what,
            whole);
}

// Which signal the message must raise, or -1 for none.
int expectedSignals(const SMsg &msg)
{
    // Kind and id must fit together: a Reply whose id lies outside its range expects no signal.
    // The ranges rest on the order of the command ids, so moving or inserting an id changes what
    // is expected.
    switch (msg.kind) {
    case SMsg::Command:
        return msg.cmdId <= StatCmd ? 1 : 0;
    case SMsg::Reply:
        return msg.cmdId >= IsOnReply && msg.cmdId <= GetSettingValueReply ? 1 : 0;
    case SMsg::Event:
        return msg.cmdId >= ChangedIsOnEvent && msg.cmdId <= ChangedSettingValueEvent ? 1 : 0;
    default:
        return 0;
    }
}

void checkParsed(const QString &text, const SMsg &msg, int kind)
{
    // The fields are compared with the simplified text, where a run of white space is one blank
    // and none is left at the ends.
    const QString line = text.simplified();
    require(kind == msg.kind && kind >= SMsg::Command && kind <= SMsg::Unparsed, "kind", line);
    // Must come before the table lookup below, which uses cmdId as an index; NoCommand is not
    // looked up.
    require(msg.cmdId >= IsBusyCmd && msg.cmdId <= NoCommand, "cmdId range", line);
    require(msg.cmdId == NoCommand ? true : commandTable[msg.cmdId].name == msg.cmd, "cmdId", line);
    // An empty list passes whatever params holds, since an unparsed line keeps its text there.
    require(msg.paramList.join(QLatin1Char(' ')) ==
                (msg.paramList.isEmpty() ? QString() : msg.params),
            "paramList", line);
    for (const QString &p : msg.paramList)
        require(!p.isEmpty(), "empty parameter", line);

    const qsizetype gt = line.indexOf(QLatin1Char('>'));
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    if (gt < 0) {
        require(kind == SMsg::Unparsed && msg.params == line && msg.from.isEmpty(), "no '>'", line);
        return;
    }
    require(msg.from == line.left(gt), "from", line);
    requireSplit(msg.from, msg.fromNode, msg.fromSub, "from split");
    // "A>B" ends here: unparsed, with "B" as its params.
    if (blank < 0) {
        require(kind == SMsg::Unparsed && msg.params == line.mid(gt + 1), "no blank", line);
        return;
    }
    require(kind != SMsg::Unparsed, "parsed", line);
    if (blank < gt)
        return; // a blank inside the sender: the fields are not defined
    // For "a.x>b @y 1 2" the parts are "a.x", "b", "@y" and "1 2".
    QString rebuilt = msg.from + QLatin1Char('>') + msg.to + QLatin1Char(' ') + msg.cmd;
    if (!msg.params.isEmpty())
        rebuilt += QLatin1Char(' ') + msg.params;
    require(rebuilt == line, "fields rebuild the line", line);
    requireSplit(msg.to, msg.toNode, msg.toSub, "to split");
    // Guards the at(0) below.
    require(!msg.cmd.isEmpty(), "command word", line);
    const QChar first = msg.cmd.at(0);
    const int byFirst = first == QLatin1Char('@')   ? SMsg::Reply
                        : first == QLatin1Char('_') ? SMsg::Event
                                                    : SMsg::Command;
    require(kind == byFirst, "kind from the command word", line);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    silenceQtMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Kavix *const kavix = countingLink();
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    SMsg msg; // reused for every line, as the link does
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString text = receivedLine(raw);
        const int kind = msg.parse(text);
        checkParsed(text, msg, kind);
        // A fresh message for the second reading of the bytes; it is parsed and checked, but not
        // dispatched.
        SMsg wide;
        const QString utf16 = rawUtf16(raw.constData(), raw.size());
        checkParsed(utf16, wide, wide.parse(utf16));

        emitted = 0;
        kavix->dispatch(msg);
        require(emitted == expectedSignals(msg), "one signal per dispatched message", text);
    }
    return 0;
}
