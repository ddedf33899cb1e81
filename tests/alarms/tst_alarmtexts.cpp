/*
 * Checks the texts that go out to others and the journal lines that come in. Alarms become answers
 * to GetAlarms and AckAlarm requests, journal lines are split into time, kind and text, and both
 * transitions and journal entries are written as CSV. The CSV tests write into a buffer in memory
 * and compare the complete output, header included. A last test makes the write fail.
 */
#include <QtTest>

#include "alarms/alarmanswers.h"
#include "alarms/alarmcsv.h"
#include "alarms/alarmtransition.h"
#include "alarms/journalentry.h"

Q_DECLARE_METATYPE(JournalEntry::Kind)

namespace {

// Sets just the four fields that appear in a GetAlarms answer; the CSV test adds the others
// itself.
AlarmTransition listed(const QString &source, AlarmTransition::Priority priority,
                       AlarmTransition::State state, const QString &text)
{
    AlarmTransition t;
    t.source = source;
    t.priority = priority;
    t.state = state;
    t.text = text;
    return t;
}

} // namespace

class TestAlarmTexts : public QObject
{
    Q_OBJECT

private slots:
    void getAlarms_data();
    void getAlarms();
    void ackAlarm();
    void journalLines_data();
    void journalLines();
    void transitionsCsv();
    void journalCsv();
    void failedWrite();
};

void TestAlarmTexts::getAlarms_data()
{
    QTest::addColumn<QList<AlarmTransition>>("alarms");
    QTest::addColumn<QString>("answer");
    using T = AlarmTransition;

    QTest::newRow("none") << QList<AlarmTransition>{} << "@GetAlarms 0";
    // The text is the last field in the brackets and keeps its own comma, so a reader can split
    // only at the first three commas. The state Raised is written as "active".
    QTest::newRow("one") << QList<AlarmTransition>{listed("MFC1", T::High, T::Raised,
                                                          "abnormal flow: set 20, flow 9.7")}
                         << "@GetAlarms 1 [MFC1,High,active,abnormal flow: set 20, flow 9.7]";
    QTest::newRow("every state")
        << QList<AlarmTransition>{listed("V1", T::Medium, T::Acknowledged, "no answer"),
                                  listed("Ar L1", T::Low, T::Cleared, "no answer"),
                                  listed("127.0.0.1:6057", T::High, T::Raised,
                                         "no link to the server")}
        << "@GetAlarms 3 [V1,Medium,acknowledged,no answer] [Ar L1,Low,cleared,no answer] "
           "[127.0.0.1:6057,High,active,no link to the server]";
}

void TestAlarmTexts::getAlarms()
{
    QFETCH(QList<AlarmTransition>, alarms);
    QFETCH(QString, answer);
    QCOMPARE(AlarmAnswers::getAlarms(alarms), answer);
}

void TestAlarmTexts::ackAlarm()
{
    QCOMPARE(AlarmAnswers::ackAlarm(true, "MFC1"), "Ok:");
    QCOMPARE(AlarmAnswers::ackAlarm(false, "MFC9"), "Er:no alarm [MFC9]");
}

// The kind is found from the wording of the text. Rows that begin alike but differ in kind show
// where the order of the checks matters.
void TestAlarmTexts::journalLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<JournalEntry::Kind>("kind");
    QTest::addColumn<QString>("text");
    using K = JournalEntry::Kind;

    // Written in a journal line as 261231 165843.120: two digits each for year, month, day, hour,
    // minute and second, then milliseconds.
    const QDateTime t(QDate(2026, 12, 31), QTime(16, 58, 43, 120));
    // Puts the time stamp before the text and a line break after it; the expected text is the bare
    // one, so fromLine() has to remove both.
    const auto row = [&t](const char *name, const QString &text, K kind) {
        QTest::newRow(name) << "261231 165843.120 : " + text + "\n" << t << kind << text;
    };
    row("alarm raised", "Alarm: [MFC1] abnormal flow: set 20, flow 9.7", K::Alarm);
    row("alarm shelved", "Alarm shelved: [MFC1] no answer for 15 min: swap", K::Alarm);
    row("alarm flood", "Alarm flood started: 11 alarms raised in 10 min", K::Alarm);
    row("out of service", "Out of service: [MFC1]: calibration", K::Alarm);
    row("in service", "In service: [MFC1]", K::Alarm);
    row("link lost", "Link lost: 127.0.0.1:6057", K::Alarm);
    row("no answer", "No answer from [V1]", K::Alarm);
    row("operator", "Operator: Open [V1]", K::Operator);
    row("interlock check", "Valv [V1] : checking a condition to Open [V2 1] : is [1]", K::Operator);
    row("request", "Request from term1 to CH1: SetGas Ar 20 -> Ok: 20", K::Request);
    row("refused request", "Refused SetGas from [term2]: not in KAVIX_CLIENTS", K::Request);
    row("sequence", "Sequence started: purge by op1", K::Sequence);
    // Begins like an operator's action but counts as a sequence, so a ramp must be recognised
    // before the general "Operator" case. The same goes for the form with a name.
    row("ramp", "Operator: Ramp [MFC1] to 20 in 60 s", K::Sequence);
    row("operator by name", "Operator alice: Open [Ar L1]", K::Operator);
    row("confirmed operator", "Operator alice, confirmed by bob: Open [SiH4 V1]", K::Operator);
    row("ramp by name", "Operator alice: Ramp [MFC1] to 20 in 60 s", K::Sequence);
    row("log-in", "Log-in failed for [alice]", K::Operator);
    row("idle log-out", "Logged out [alice] after 15 min without input", K::Operator);
    row("timed action", "Waiting for the link: timed opening of [V1]", K::Sequence);
    row("configuration", "Skipping CONNECT [V9 V1] : no device V9", K::Configuration);
    row("setting", "Setting a time to open:: for V1 : 5", K::Configuration);
    row("anything else", "Bus bridge connected", K::Other);
    // Without a readable time stamp nothing is cut off: the time is invalid, the kind Other, and
    // the text is the whole line, although it contains " : ".
    QTest::newRow("no time stamp")
        << "garbage : line" << QDateTime() << K::Other << "garbage : line";
}

void TestAlarmTexts::journalLines()
{
    QFETCH(QString, line);
    QFETCH(QDateTime, time);
    QFETCH(JournalEntry::Kind, kind);
    QFETCH(QString, text);

    const JournalEntry entry = JournalEntry::fromLine(line);
    QCOMPARE(entry.time, time);
    QCOMPARE(entry.kind, kind);
    QCOMPARE(entry.text, text);
}

void TestAlarmTexts::transitionsCsv()
{
    // The source and the text contain commas and the reason contains quotes, so these three fields
    // must be quoted in the output; quotes inside a field are doubled.
    AlarmTransition t = listed("Ar, main", AlarmTransition::Low, AlarmTransition::Shelved,
                               "abnormal flow: set 20, flow 9.7");
    t.time = QDateTime(QDate(2026, 3, 1), QTime(8, 0, 1, 250));
    t.kind = "flow";
    t.who = "op1";
    t.reason = "says \"swap\"";
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(AlarmCsv::writeTransitions({t}, out, &error));
    QCOMPARE(QString::fromUtf8(out.data()),
             "time,unix_seconds,source,kind,priority,state,text,who,reason\n"
             "2026-03-01T08:00:01.250," +
                 QString::number(t.time.toSecsSinceEpoch()) +
                 ",\"Ar, main\",flow,Low,shelved,\"abnormal flow: set 20, flow 9.7\",op1,"
                 "\"says \"\"swap\"\"\"\n");
}

void TestAlarmTexts::journalCsv()
{
    const JournalEntry entry = JournalEntry::fromLine("261231 165843.120 : Operator: Open [V1]");
    // An entry without a time leaves both time columns empty, and its leading blank survives in
    // the quoted text.
    const JournalEntry loose = JournalEntry::fromLine(" stray, line");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QString error;
    QVERIFY(AlarmCsv::writeJournal({entry, loose}, out, &error));
    QCOMPARE(QString::fromUtf8(out.data()),
             "time,unix_seconds,kind,text\n2026-12-31T16:58:43.120," +
                 QString::number(entry.time.toSecsSinceEpoch()) +
                 ",operator,Operator: Open [V1]\n,,other,\" stray, line\"\n");
}

void TestAlarmTexts::failedWrite()
{
    // Never opened, so writing to it fails. There are no entries to write, yet the call must still
    // report the failure.
    QBuffer closed;
    QString error;
    // Has to come before the call: it takes up the expected Qt warning, and the test fails if that
    // warning does not appear.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("device not open"));
    QVERIFY(!AlarmCsv::writeJournal({}, closed, &error));
    QVERIFY(error.startsWith("cannot write: "));
}

QTEST_GUILESS_MAIN(TestAlarmTexts)
#include "tst_alarmtexts.moc"
