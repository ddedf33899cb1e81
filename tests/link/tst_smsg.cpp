#include <QTest>

#include <cmath>
#include <cstring>

#include <QRandomGenerator>

#include "link/commandtable.h"
#include "link/smsg.h"

namespace {

// The same bits, or both not a number; and the same verdict.
QString differenceFromQt(const QString &text)
{
    bool ok = false;
    bool qtOk = false;
    const double value = SMsg::number(text, &ok);
    const double qt = text.toDouble(&qtOk);
    // Comparing bytes tells -0.0 from 0.0, which == would call equal, so a sign lost from "-0" is
    // noticed. Not-a-number needs its own arm because many bit patterns stand for it.
    const bool same =
        (std::isnan(value) && std::isnan(qt)) || std::memcmp(&value, &qt, sizeof value) == 0;
    // The flags must agree as well: Qt reads a refused "abc" as 0, the same bits as a valid "0",
    // and only the flag tells them apart.
    if (same && ok == qtOk)
        return QString();
    // Seventeen significant digits are enough to tell any two different doubles apart, so a
    // difference in the last bit still shows in the message.
    return QStringLiteral("[%1]: %2 (%3) against Qt's %4 (%5)")
        .arg(text)
        .arg(value, 0, 'g', 17)
        .arg(ok)
        .arg(qt, 0, 'g', 17)
        .arg(qtOk);
}

} // namespace

class TestSMsg : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void clearsPreviousLine();
    void lookupCmdId_data();
    void lookupCmdId();
    void travelsAsMetaType();
    void numberIsQtsReading_data();
    void numberIsQtsReading();
    void numberIsQtsReadingOfGeneratedTexts();
};

void TestSMsg::parse_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("ends"); // from, fromNode, fromSub, to, toNode, toSub
    // Enumerators are cast to int in the rows because a value streamed into a row must have the
    // type of its column.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<QString>("params");
    QTest::addColumn<QStringList>("paramList");
    QTest::addColumn<int>("cmdId");

    const QStringList none;
    QTest::newRow("term1>Plumvane.L2 SetGas Ar 20")
        << "term1>Plumvane.L2 SetGas Ar 20"
        << QStringList{"term1", "term1", "", "Plumvane.L2", "Plumvane", "L2"} << int(SMsg::Command)
        << "SetGas"
        << "Ar 20" << QStringList{"Ar", "20"} << int(SetGasCmd);
    // The first character of the command word decides the kind: "@" makes a reply, "_" an event,
    // anything else a command. The mark stays part of cmd.
    QTest::newRow("vb1>Plumvane.5 @IsOn 3 1")
        << "vb1>Plumvane.5 @IsOn 3 1"
        << QStringList{"vb1", "vb1", "", "Plumvane.5", "Plumvane", "5"} << int(SMsg::Reply)
        << "@IsOn"
        << "3 1" << QStringList{"3", "1"} << int(IsOnReply);
    QTest::newRow("mfc2.ch1>Plumvane.9 _ChangedValue 4.5")
        << "mfc2.ch1>Plumvane.9 _ChangedValue 4.5"
        << QStringList{"mfc2.ch1", "mfc2", "ch1", "Plumvane.9", "Plumvane", "9"} << int(SMsg::Event)
        << "_ChangedValue"
        << "4.5" << QStringList{"4.5"} << int(ChangedValueEvent);
    QTest::newRow("term1>Plumvane Stat")
        << "term1>Plumvane Stat" << QStringList{"term1", "term1", "", "Plumvane", "Plumvane", ""}
        << int(SMsg::Command) << "Stat"
        << "" << none << int(StatCmd);
    // Without a ">" there are no ends and no command; the whole line is kept in params, while
    // paramList stays empty.
    QTest::newRow("hello") << "hello" << QStringList{"", "", "", "", "", ""} << int(SMsg::Unparsed)
                           << ""
                           << "hello" << none << int(NoCommand);
    // Outer white space is dropped and each inner run counts as one separator. params is put
    // together again with single blanks, so "Ar \t 20\r" becomes "Ar 20".
    QTest::newRow("blanks, tabs and carriage return")
        << "  term1>Plumvane.L2\tSetGas  Ar \t 20\r"
        << QStringList{"term1", "term1", "", "Plumvane.L2", "Plumvane", "L2"} << int(SMsg::Command)
        << "SetGas"
        << "Ar 20" << QStringList{"Ar", "20"} << int(SetGasCmd);
    // Separators are not limited to ASCII: U+3000 ends the receiver here and U+00A0 parts the two
    // parameters.
    QTest::newRow("ideographic space and no-break space")
        << QString::fromUtf8("term1>Plumvane.L2\u3000SetGas Ar\u00a020 ")
        << QStringList{"term1", "term1", "", "Plumvane.L2", "Plumvane", "L2"} << int(SMsg::Command)
        << "SetGas"
        << "Ar 20" << QStringList{"Ar", "20"} << int(SetGasCmd);
    QTest::newRow("non-ASCII parameters")
        << QString::fromUtf8("t>P.x SetGas Größe 5") << QStringList{"t", "t", "", "P.x", "P", "x"}
        << int(SMsg::Command) << "SetGas" << QString::fromUtf8("Größe 5")
        << QStringList{QString::fromUtf8("Größe"), "5"} << int(SetGasCmd);
    // With no word after the receiver there is no command, so the line is unparsed: the sender is
    // kept, but "b" goes to params and not to the receiver's fields.
    QTest::newRow("a>b") << "a>b" << QStringList{"a", "a", "", "", "", ""} << int(SMsg::Unparsed)
                         << ""
                         << "b" << none << int(NoCommand);
    QTest::newRow("Plumvane>System")
        << "Plumvane>System" << QStringList{"Plumvane", "Plumvane", "", "", "", ""}
        << int(SMsg::Unparsed) << ""
        << "System" << none << int(NoCommand);
    QTest::newRow("ab") << "ab" << QStringList{"", "", "", "", "", ""} << int(SMsg::Unparsed) << ""
                        << "ab" << none << int(NoCommand);
    QTest::newRow("empty") << "" << QStringList{"", "", "", "", "", ""} << int(SMsg::Unparsed) << ""
                           << "" << none << int(NoCommand);
    // An empty sender does not spoil the line. X is in no table, yet the kind is still Command,
    // since the kind comes from the word's first character and the id from the lookup.
    QTest::newRow(">b X") << ">b X" << QStringList{"", "", "", "b", "b", ""} << int(SMsg::Command)
                          << "X"
                          << "" << none << int(NoCommand);
    // Dots part only the ends; a dot inside the command word is left alone.
    QTest::newRow("a>b X.Y") << "a>b X.Y" << QStringList{"a", "a", "", "b", "b", ""}
                             << int(SMsg::Command) << "X.Y"
                             << "" << none << int(NoCommand);
    // The node stops at the first dot, so b.c.d is node b with sub c.d, not node b.c with sub d.
    // The next row checks the same for the sender.
    QTest::newRow("a>b.c.d X") << "a>b.c.d X" << QStringList{"a", "a", "", "b.c.d", "b", "c.d"}
                               << int(SMsg::Command) << "X"
                               << "" << none << int(NoCommand);
    QTest::newRow("x.y.z>b X") << "x.y.z>b X" << QStringList{"x.y.z", "x", "y.z", "b", "b", ""}
                               << int(SMsg::Command) << "X"
                               << "" << none << int(NoCommand);
    // The mark alone is enough to make a reply, even with no word behind it.
    QTest::newRow("a>b @") << "a>b @" << QStringList{"a", "a", "", "b", "b", ""} << int(SMsg::Reply)
                           << "@"
                           << "" << none << int(NoCommand);
    QTest::newRow("a>b _x") << "a>b _x" << QStringList{"a", "a", "", "b", "b", ""}
                            << int(SMsg::Event) << "_x"
                            << "" << none << int(NoCommand);
    // The lookup is case sensitive: "stat" stays a command but gets no id, unlike "Stat" above.
    QTest::newRow("term1>Plumvane stat")
        << "term1>Plumvane stat" << QStringList{"term1", "term1", "", "Plumvane", "Plumvane", ""}
        << int(SMsg::Command) << "stat"
        << "" << none << int(NoCommand);
    QTest::newRow("a>b IsBusy") << "a>b IsBusy" << QStringList{"a", "a", "", "b", "b", ""}
                                << int(SMsg::Command) << "IsBusy"
                                << "" << none << int(IsBusyCmd);
}

void TestSMsg::parse()
{
    QFETCH(QString, line);
    QFETCH(QStringList, ends);
    QFETCH(int, kind);
    QFETCH(QString, cmd);
    QFETCH(QString, params);
    QFETCH(QStringList, paramList);
    QFETCH(int, cmdId);

    // A message parses the same whether fresh or reused after a longer line,
    // a copy of which still holds its texts.
    SMsg fresh;
    SMsg reused;
    reused.parse(QStringLiteral("node.sub.more>other.sub.more SetPurge 1 2 3 4 5 6 7 8"));
    const SMsg held = reused;
    for (SMsg *msg : {&fresh, &reused}) {
        // The return value has to match the kind stored in the message. This call also does the
        // parsing that the checks below look at.
        QCOMPARE(msg->parse(line), kind);
        // The outer parentheses keep the preprocessor from taking the commas in the braces for
        // macro argument separators.
        QCOMPARE(
            (QStringList{msg->from, msg->fromNode, msg->fromSub, msg->to, msg->toNode, msg->toSub}),
            ends);
        QCOMPARE(msg->kind, kind);
        QCOMPARE(msg->cmd, cmd);
        QCOMPARE(msg->params, params);
        QCOMPARE(msg->paramList, paramList);
        QCOMPARE(msg->cmdId, cmdId);
    }
    // Parsing into reused must not write through to data shared with its copy: held still has the
    // parameters 1 to 8 and its long sub name.
    QCOMPARE(held.paramList.size(), 8);
    QCOMPARE(held.fromSub, QStringLiteral("sub.more"));
}

void TestSMsg::clearsPreviousLine()
{
    SMsg msg;
    // The first line fills both ends, a sub name, the command and a parameter; the second has no
    // ">", so params alone may hold text afterwards.
    msg.parse(QStringLiteral("mfc2.ch1>Plumvane.9 _ChangedValue 4.5"));
    msg.parse(QStringLiteral("hello"));
    QVERIFY(msg.from.isEmpty() && msg.fromSub.isEmpty() && msg.toNode.isEmpty());
    QVERIFY(msg.cmd.isEmpty() && msg.paramList.isEmpty());
    QCOMPARE(msg.params, QStringLiteral("hello"));
}

void TestSMsg::lookupCmdId_data()
{
    QTest::addColumn<QString>("cmd");
    QTest::addColumn<int>("cmdId");
    // The position in this list is the expected id: IsBusy is 0, Stat 7 and _ChangedSettingValue
    // 13. The order must therefore follow the CmdId enumeration, and a command added in its middle
    // has to be added at the same place here.
    const QStringList words{
        "IsBusy",        "SetNewGas",           "SetGas",           "SetPurge",
        "GetMinFlow",    "GetNowGas",           "GetGas",           "Stat",
        "@IsOn",         "@GetValue",           "@GetSettingValue", "_ChangedIsOn",
        "_ChangedValue", "_ChangedSettingValue"};
    for (int id = 0; id < words.size(); ++id)
        QTest::newRow(qPrintable(words.at(id))) << words.at(id) << id;
    // Near misses: one letter short, one letter too many and the wrong case. The word has to match
    // as a whole, not by its beginning.
    QTest::newRow("SetGa") << "SetGa" << int(NoCommand);
    QTest::newRow("SetGasX") << "SetGasX" << int(NoCommand);
    QTest::newRow("@ison") << "@ison" << int(NoCommand);
    QTest::newRow("empty") << "" << int(NoCommand);
}

void TestSMsg::lookupCmdId()
{
    QFETCH(QString, cmd);
    QFETCH(int, cmdId);
    SMsg msg;
    // The lookup reads cmd alone, so the field is set directly and no line has to be parsed.
    msg.cmd = cmd;
    msg.lookupCmdId();
    QCOMPARE(msg.cmdId, cmdId);
}

void TestSMsg::travelsAsMetaType()
{
    // fromName() gives an invalid type for a name that is not registered. The comparison with
    // copy.metaType() below shows that the name leads to the very type a QVariant stores.
    const QMetaType type = QMetaType::fromName("SMsg");
    QVERIFY(type.isValid());
    SMsg msg;
    msg.parse(QStringLiteral("vb1>Plumvane.5 @IsOn 3 1"));
    const QVariant copy = QVariant::fromValue(msg);
    QCOMPARE(copy.metaType(), type);
    QCOMPARE(copy.value<SMsg>().paramList, msg.paramList);
}

void TestSMsg::numberIsQtsReading_data()
{
    QTest::addColumn<QString>("text");
    // Every row is only compared with Qt, whatever its group. 9007199254740993 is 2^53 + 1, which
    // no double can hold, so it must round as Qt rounds it, to 9007199254740992. 1e400 and 1e-400
    // lie beyond a double's range at either end.
    const char *const texts[] = {// What nodes send.
                                 "0", "12.5", "-3.25", "100", "0.0", "4.5", "1", "20", "-0", "-0.0",
                                 "007", "5.", ".5", "-.5", "0.1", "0.30000000000000004",
                                 "123456789012345678901234567890", "9007199254740993",
                                 "1.7976931348623157", "0.000000000000000000000000000001",
                                 // Forms left to Qt.
                                 "+5", "1e5", "1E-5", "-2.5e+300", "1e400", "-1e400", "1e-400",
                                 "nan", "NaN", "inf", "-inf", "+inf", "infinity", " 12.5", "12.5 ",
                                 "\t7", "1234567890123456789012345678901234", "0x10", "1e", "e5",
                                 // Refused.
                                 "", "-", ".", "-.", "1.2.3", "1,5", "1 000", "12abc", "--1", "1-",
                                 "..5", "5..", "abc", "1e5e5", "\x01"};
    for (const char *text : texts)
        QTest::newRow(text) << QString::fromUtf8(text);
    // QChar::isDigit() accepts these digits, so a reader relying on it could take a text that Qt
    // judges differently.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662");
    QTest::newRow("full-width digits") << QStringLiteral("\uff11\uff12.\uff15");
    QTest::newRow("a digit and a combining mark") << QStringLiteral("1\u0301");
    // U+0131 is 0x31 + 0x100; cut down to eight bits it becomes 0x31, the digit 1, and the text
    // would wrongly read as 12.
    QTest::newRow("a digit beyond Latin-1 that narrows to one")
        << QString(QChar(u'1' + 0x100)) + QStringLiteral("2");
}

void TestSMsg::numberIsQtsReading()
{
    QFETCH(QString, text);
    QCOMPARE(differenceFromQt(text), QString());
}

// Plain decimals of every length up to past the fast path's, with signs,
// dots at every place and runs of zeros, and texts of the protocol's
// characters in any order.
void TestSMsg::numberIsQtsReadingOfGeneratedTexts()
{
    // The fixed seed yields the same texts in every run, so a failure can be repeated.
    QRandomGenerator random(7);
    const QString mixed = QStringLiteral("0123456789.-+eE");
    for (int i = 0; i < 200000; ++i) {
        QString text;
        // One to 36 characters. In plain decimals a dot and a minus may come on top, which makes
        // 38 at most.
        const int length = 1 + random.bounded(36);
        if (i % 4 == 3) {
            for (int k = 0; k < length; ++k)
                text += mixed.at(random.bounded(int(mixed.size())));
        } else {
            // About a quarter of the plain decimals are rich in zeros: there a digit is 0 outright
            // two times in three, and otherwise drawn from all ten.
            const bool zeros = random.bounded(4) == 0;
            for (int k = 0; k < length; ++k)
                text += QChar(u'0' + (zeros && random.bounded(3) ? 0 : random.bounded(10)));
            // The upper bound is size + 1, so the dot can also land before the first digit or
            // after the last, as in ".5" and "5.".
            if (random.bounded(2))
                text.insert(random.bounded(int(text.size()) + 1), QLatin1Char('.'));
            // The minus is added after the dot, so it always stands first; the other way round the
            // dot could land in front of it.
            if (random.bounded(3) == 0)
                text.prepend(QLatin1Char('-'));
        }
        const QString difference = differenceFromQt(text);
        if (!difference.isEmpty())
            QFAIL(qPrintable(difference));
    }
}

QTEST_GUILESS_MAIN(TestSMsg)
#include "tst_smsg.moc"
