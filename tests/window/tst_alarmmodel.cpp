/*
 * Drives the AlarmModel without any window and checks what comes out of it: an alarm's state, the
 * counts, the table's cells and order, and the lines written to the message log. Many cases are
 * tables of step words such as "raise" or "ack", which the test function replays on a new model
 * before it compares the result. Time-dependent parts (order by age, shelf, delays and flood) run
 * on a FakeClock; moving it is not enough there, as advance() has to be called on the part that
 * should notice. A fresh current directory per test keeps the log, which is found by its relative
 * name, free of earlier lines.
 */
#include <QtTest>

#include "alarms/alarmdelays.h"
#include "alarms/alarmflood.h"
#include "alarms/alarmshelf.h"
#include "fakeclock.h"
#include "window/alarmmodel.h"

namespace {

// Message-log lines written since `from`, without their time stamps.
QStringList journalSince(qsizetype from)
{
    // No file means that nothing was logged yet, so the result is an empty list and not an error.
    QFile file("log.log");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    // `from` counts lines, so a journalSize() taken earlier cuts off what was there by then.
    lines = lines.mid(from);
    for (QString &line : lines)
        line = line.section(" : ", 1);
    return lines;
}

qsizetype journalSize()
{
    return journalSince(0).size();
}

} // namespace

// Lets the state be a column of the test tables, where values are carried as QVariant.
Q_DECLARE_METATYPE(AlarmModel::State)

class TestAlarmModel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void transitions_data();
    void transitions();
    void sourcesStayApart();
    void tableShowsEntries();
    void listOrder();
    void shelvingAndService_data();
    void shelvingAndService();
    void delaysHoldBack();
    void floodGroupsBySource();
    void listedAtStartupUntilAnswered();
    void acknowledgeBySource();

private:
    QTemporaryDir *dir = nullptr;
    // Plain objects serve as subjects, since the model tells alarms apart by kind and by the
    // subject's address. The tests share them, but a model and its entries last for one test only.
    QObject device;
    QObject link;
};

void TestAlarmModel::init()
{
    // A new directory for each test, so the log starts out empty and whole journals can be
    // compared.
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
}

void TestAlarmModel::cleanup()
{
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
}

void TestAlarmModel::transitions_data()
{
    // The words are carried out by transitions(); a new word needs a branch there, as an unknown
    // one is passed over without a failure. The journal column is the complete log, so a step that
    // must not write shows up as a line too many.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<AlarmModel::State>("state");
    QTest::addColumn<QStringList>("journal");

    const QString raised = "Alarm: [MFC1] abnormal flow: set 20, flow 9.7";
    const QString raisedAgain = "Alarm: [MFC1] abnormal flow: set 20, flow 8";
    // Clearing and acknowledging repeat the text of the alarm as it was raised, with its numbers.
    const QString cleared = "Alarm cleared: [MFC1] abnormal flow: set 20, flow 9.7";
    const QString acknowledged = "Alarm acknowledged: [MFC1] abnormal flow: set 20, flow 9.7";
    using S = AlarmModel::State;

    // Without an alarm both steps must do nothing. "ack" asks for row 0 of an empty list, so the
    // model has to cope with a row that does not exist.
    QTest::newRow("nothing: clear") << QStringList{"clear"} << S::Normal << QStringList{};
    QTest::newRow("nothing: acknowledge") << QStringList{"ack"} << S::Normal << QStringList{};
    QTest::newRow("raise") << QStringList{"raise"} << S::ActiveUnacknowledged
                           << QStringList{raised};
    QTest::newRow("raise, acknowledge") << QStringList{"raise", "ack"} << S::ActiveAcknowledged
                                        << QStringList{raised, acknowledged};
    QTest::newRow("raise, acknowledge all")
        << QStringList{"raise", "ackall"} << S::ActiveAcknowledged
        << QStringList{raised, acknowledged};
    // The second acknowledgement changes nothing and must not be logged again.
    QTest::newRow("raise, acknowledge twice")
        << QStringList{"raise", "ack", "ack"} << S::ActiveAcknowledged
        << QStringList{raised, acknowledged};
    // An alarm that cleared by itself stays listed until somebody has acknowledged it.
    QTest::newRow("raise, clear") << QStringList{"raise", "clear"} << S::ClearedUnacknowledged
                                  << QStringList{raised, cleared};
    QTest::newRow("raise, clear twice") << QStringList{"raise", "clear", "clear"}
                                        << S::ClearedUnacknowledged << QStringList{raised, cleared};
    // Both orders of acknowledging and clearing lead to Normal; only the order of the log lines
    // differs.
    QTest::newRow("raise, acknowledge, clear") << QStringList{"raise", "ack", "clear"} << S::Normal
                                               << QStringList{raised, acknowledged, cleared};
    QTest::newRow("raise, clear, acknowledge") << QStringList{"raise", "clear", "ack"} << S::Normal
                                               << QStringList{raised, cleared, acknowledged};
    // A repeated report with the same numbers is no news: one row and one line.
    QTest::newRow("raise twice, same numbers")
        << QStringList{"raise", "raise"} << S::ActiveUnacknowledged << QStringList{raised};
    // New numbers are logged as another raise but belong to the same alarm, so no second row
    // appears.
    QTest::newRow("raise twice, new numbers")
        << QStringList{"raise", "raise8"} << S::ActiveUnacknowledged
        << QStringList{raised, raisedAgain};
    // New numbers do not undo an acknowledgement, so a fluctuating flow does not call for
    // attention over and over.
    QTest::newRow("raise, acknowledge, raise with new numbers")
        << QStringList{"raise", "ack", "raise8"} << S::ActiveAcknowledged
        << QStringList{raised, acknowledged, raisedAgain};
    // Back before it was acknowledged: the cleared entry becomes active again, and the return is
    // logged like a first raise.
    QTest::newRow("raise, clear, raise")
        << QStringList{"raise", "clear", "raise"} << S::ActiveUnacknowledged
        << QStringList{raised, cleared, raised};
    // Here the alarm had already left the list, so its return is a new alarm and the old
    // acknowledgement no longer counts.
    QTest::newRow("raise, acknowledge, clear, raise")
        << QStringList{"raise", "ack", "clear", "raise"} << S::ActiveUnacknowledged
        << QStringList{raised, acknowledged, cleared, raised};
}

void TestAlarmModel::transitions()
{
    QFETCH(QStringList, steps);
    QFETCH(AlarmModel::State, state);
    QFETCH(QStringList, journal);

    // Made after init() has changed the directory, and fed one step at a time; the checks below
    // look only at the end of the sequence.
    AlarmModel model;
    for (const QString &step : steps) {
        if (step == "raise")
            model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
        else if (step == "raise8")
            model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "8"});
        else if (step == "clear")
            model.clear(AlarmModel::AbnormalFlow, &device);
        else if (step == "ack")
            model.acknowledge(0);
        else if (step == "ackall")
            model.acknowledgeAll();
    }
    QCOMPARE(model.state(AlarmModel::AbnormalFlow, &device), state);
    QCOMPARE(journalSince(0), journal);
    // Listed exactly while not normal, never twice.
    QCOMPARE(model.rowCount(), state == AlarmModel::Normal ? 0 : 1);
    // Active and unacknowledged are separate questions. An alarm that cleared by itself counts as
    // unacknowledged but not as active; an acknowledged one that persists is the reverse.
    const bool active =
        state == AlarmModel::ActiveUnacknowledged || state == AlarmModel::ActiveAcknowledged;
    QCOMPARE(model.activeCount(), active ? 1 : 0);
    QCOMPARE(model.isActive(&device), active);
    QCOMPARE(model.isActiveUnacknowledged(&device), state == AlarmModel::ActiveUnacknowledged);
    const bool unacknowledged =
        state == AlarmModel::ActiveUnacknowledged || state == AlarmModel::ClearedUnacknowledged;
    QCOMPARE(model.unacknowledgedCount(), unacknowledged ? 1 : 0);
}

// Kinds and subjects are separate alarms; acknowledging all leaves only the
// active ones, and a cleared one leaves the rows of the others in place.
void TestAlarmModel::sourcesStayApart()
{
    AlarmModel model;
    QSignalSpy changed(&model, &AlarmModel::alarmsChanged);
    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
    // Same subject and same name as the flow alarm above; only the kind differs, and that is
    // enough for a second row.
    model.raise(AlarmModel::NoAnswer, &device, "MFC1");
    model.raise(AlarmModel::NoLink, &link, "127.0.0.1:6057");
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(changed.size(), 3);
    // Cleared but not acknowledged: it drops out of the active count, from 3 to 2, and stays in
    // the unacknowledged one. The device still counts as active because of its flow alarm.
    model.clear(AlarmModel::NoAnswer, &device);
    QCOMPARE(model.activeCount(), 2);
    QCOMPARE(model.unacknowledgedCount(), 3);
    QVERIFY(model.isActive(&device));

    const qsizetype before = journalSize();
    // The two active alarms stay as acknowledged; the cleared one has nothing left to wait for and
    // goes. All three are logged, the removed one too.
    model.acknowledgeAll();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.unacknowledgedCount(), 0);
    QCOMPARE(model.state(AlarmModel::NoAnswer, &device), AlarmModel::Normal);
    QCOMPARE(model.state(AlarmModel::NoLink, &link), AlarmModel::ActiveAcknowledged);
    QCOMPARE(journalSince(before).size(), 3);
    QVERIFY(journalSince(before).contains(
        "Alarm acknowledged: [127.0.0.1:6057] no link to the server"));
    QVERIFY(journalSince(before).contains("Alarm acknowledged: [MFC1] no answer"));

    // Already acknowledged, so clearing removes it, and the link's alarm moves up to row 0 with
    // its own text.
    model.clear(AlarmModel::AbnormalFlow, &device);
    QVERIFY(!model.isActive(&device));
    QCOMPARE(model.text(0), "no link to the server");
}

void TestAlarmModel::tableShowsEntries()
{
    AlarmModel model;
    QCOMPARE(model.columnCount(), 7);
    QCOMPARE(model.headerData(AlarmModel::PriorityColumn, Qt::Horizontal).toString(), "Priority");
    QCOMPARE(model.headerData(AlarmModel::ReturnedColumn, Qt::Horizontal).toString(), "Returned");
    QCOMPARE(model.headerData(AlarmModel::SourceColumn, Qt::Horizontal).toString(), "Source");
    // The cell shows whole seconds only. An alarm raised at 12:00:00.450 reads as 12:00:00, which
    // would come before a start taken at 12:00:00.400; a second less makes up for that.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
    // Reads row 0 afresh at each call, so the same helper serves before and after the alarm
    // clears.
    auto cell = [&model](int column) { return model.data(model.index(0, column)).toString(); };
    const QDateTime raised =
        QDateTime::fromString(cell(AlarmModel::RaisedColumn), "yyyy-MM-dd hh:mm:ss");
    QVERIFY(raised >= before && raised <= QDateTime::currentDateTime());
    QCOMPARE(cell(AlarmModel::SourceColumn), "MFC1");
    QCOMPARE(cell(AlarmModel::TextColumn), "abnormal flow: set 20, flow 9.7");
    QCOMPARE(cell(AlarmModel::StateColumn), "Active");
    QCOMPARE(cell(AlarmModel::AcknowledgedColumn), "No");
    QCOMPARE(cell(AlarmModel::PriorityColumn), "High");
    QVERIFY(!model.data(model.index(0, AlarmModel::PriorityColumn), Qt::DecorationRole)
                 .value<QIcon>()
                 .isNull());
    // Empty while the alarm is active; the time is filled in when it clears.
    QCOMPARE(cell(AlarmModel::ReturnedColumn), "");
    model.clear(AlarmModel::AbnormalFlow, &device);
    QCOMPARE(cell(AlarmModel::StateColumn), "Cleared");
    const QDateTime returned =
        QDateTime::fromString(cell(AlarmModel::ReturnedColumn), "yyyy-MM-dd hh:mm:ss");
    // Both times are cut to whole seconds, so they may be equal when the alarm clears within the
    // second it was raised in.
    QVERIFY(returned >= raised && returned <= QDateTime::currentDateTime());
    // The row has no background colour of its own; the priority is shown by the icon.
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
}

namespace {

QStringList sources(const AlarmModel &model)
{
    QStringList shown;
    // A row becomes "MFC1:abnormal flow": only the text is cut at its first colon, to leave out
    // the numbers. The source is kept whole, as an address with a port has a colon itself.
    for (int row = 0; row < model.rowCount(); ++row)
        shown << model.index(row, AlarmModel::SourceColumn).data().toString() + ":" +
                     model.index(row, AlarmModel::TextColumn).data().toString().section(':', 0, 0);
    return shown;
}

} // namespace

// State first, then priority, then the newest; priorities as the lines say.
void TestAlarmModel::listOrder()
{
    FakeClock clock;
    AlarmModel model(nullptr, &clock);
    QStringList problems;
    // The first line sets one kind for one source, the second the flow alarms of every source.
    // What no line names keeps its own priority: High for the lost link, Medium for V1's missing
    // answer.
    model.setPriorities(AlarmPriorities::fromLines({"V2 answer Low", "* flow Medium"}, &problems));
    QVERIFY(problems.isEmpty());
    QObject v1, v2, mfc1, mfc2;
    model.raise(AlarmModel::NoAnswer, &v2, "V2");
    // A second between raises gives each alarm its own time, so that "newest first" has one
    // answer.
    clock.advanceSecs(1);
    model.raise(AlarmModel::NoAnswer, &v1, "V1");
    clock.advanceSecs(1);
    model.raise(AlarmModel::AbnormalFlow, &mfc1, "MFC1", {"20", "9"});
    clock.advanceSecs(1);
    model.raise(AlarmModel::NoLink, &link, "127.0.0.1:6057");
    clock.advanceSecs(1);
    model.raise(AlarmModel::AbnormalFlow, &mfc2, "MFC2", {"20", "9"});
    // The link is the only High one and comes first. The three Medium ones follow from the newest
    // to the oldest, and V2 is last because its line makes it Low.
    QCOMPARE(sources(model),
             QStringList({"127.0.0.1:6057:no link to the server", "MFC2:abnormal flow",
                          "MFC1:abnormal flow", "V1:no answer", "V2:no answer"}));
    QCOMPARE(model.index(1, AlarmModel::PriorityColumn).data().toString(), "Medium");
    QCOMPARE(model.index(4, AlarmModel::PriorityColumn).data().toString(), "Low");

    // Acknowledged below unacknowledged, cleared below both.
    model.acknowledge(0);
    model.clear(AlarmModel::AbnormalFlow, &mfc2);
    QCOMPARE(sources(model),
             QStringList({"MFC1:abnormal flow", "V1:no answer", "V2:no answer",
                          "127.0.0.1:6057:no link to the server", "MFC2:abnormal flow"}));
    // The acknowledged link is still active, so High remains the highest active priority, while no
    // High alarm is left unacknowledged.
    QCOMPARE(model.highestActivePriority(), AlarmTransition::High);
    QCOMPARE(model.unacknowledgedHighCount(), 0);
    QCOMPARE(model.priority(&mfc1), AlarmTransition::Medium);
}

void TestAlarmModel::shelvingAndService_data()
{
    // The rows column is what the list shows, the state column what the model knows. They part
    // here, as an alarm that is set aside keeps its state and is only left out of the list.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("rows");
    QTest::addColumn<AlarmModel::State>("state");
    QTest::addColumn<QStringList>("journal");

    using S = AlarmModel::State;
    // The step passes the reason with extra blanks, " sensor  swap "; the log must show it trimmed
    // and with single spaces.
    const QString shelved = "Alarm shelved: [MFC1] abnormal flow: set 20, flow 9.7 for 15 min: "
                            "sensor swap";
    const QString unshelved = "Alarm unshelved: [MFC1] abnormal flow: set 20, flow 9.7";
    const QString out = "Out of service: [MFC1]: valve block replaced";
    const QString in = "In service: [MFC1]";

    QTest::newRow("shelve") << QStringList{"raise", "shelve"} << 0 << S::ActiveUnacknowledged
                            << QStringList{shelved};
    // The step shelves for 15 minutes, which is 900 s. At 840 s, in the next row, the alarm must
    // still be away.
    QTest::newRow("shelf time ends") << QStringList{"raise", "shelve", "wait 900"} << 1
                                     << S::ActiveUnacknowledged << QStringList{shelved, unshelved};
    QTest::newRow("a minute before the end") << QStringList{"raise", "shelve", "wait 840"} << 0
                                             << S::ActiveUnacknowledged << QStringList{shelved};
    QTest::newRow("unshelve") << QStringList{"raise", "shelve", "unshelve"} << 1
                              << S::ActiveUnacknowledged << QStringList{shelved, unshelved};
    // Clearing on the shelf ends the alarm for good, without an acknowledgement. The end of the
    // shelf time is still logged, but nothing returns to the list.
    QTest::newRow("cleared while shelved") << QStringList{"raise", "shelve", "clear", "wait 900"}
                                           << 0 << S::Normal << QStringList{shelved, unshelved};
    // The shelf holds for the source and kind, not for one occurrence: the second raise stays
    // hidden as well and appears when the time is up.
    QTest::newRow("cleared and raised while shelved")
        << QStringList{"raise", "shelve", "clear", "raise", "wait 900"} << 1
        << S::ActiveUnacknowledged << QStringList{shelved, unshelved};
    // The acknowledgement given before shelving still counts afterwards.
    QTest::newRow("acknowledged, then shelved")
        << QStringList{"raise", "ack", "shelve", "unshelve"} << 1 << S::ActiveAcknowledged
        << QStringList{shelved, unshelved};
    QTest::newRow("out of service")
        << QStringList{"raise", "out"} << 0 << S::ActiveUnacknowledged << QStringList{out};
    // The alarm is tracked although it is not shown, so it can be listed once the device is back
    // in service.
    QTest::newRow("raised while out of service")
        << QStringList{"out", "raise"} << 0 << S::ActiveUnacknowledged << QStringList{out};
    QTest::newRow("back in service") << QStringList{"raise", "out", "in"} << 1
                                     << S::ActiveUnacknowledged << QStringList{out, in};
    QTest::newRow("cleared while out of service")
        << QStringList{"raise", "out", "clear", "in"} << 0 << S::Normal << QStringList{out, in};
    // Shelf and service are independent of each other. Whichever ends first, the alarm stays
    // hidden while the other still holds.
    QTest::newRow("shelved and out of service: the shelf ends first")
        << QStringList{"raise", "shelve", "out", "wait 900"} << 0 << S::ActiveUnacknowledged
        << QStringList{shelved, out, unshelved};
    QTest::newRow("shelved and out of service: back in service first")
        << QStringList{"raise", "shelve", "out", "in"} << 0 << S::ActiveUnacknowledged
        << QStringList{shelved, out, in};
}

// The shelf and the out-of-service list on the model, with a clock of its own.
void TestAlarmModel::shelvingAndService()
{
    QFETCH(QStringList, steps);
    QFETCH(int, rows);
    QFETCH(AlarmModel::State, state);
    QFETCH(QStringList, journal);

    FakeClock clock;
    AlarmModel model(nullptr, &clock);
    // The name set here is the one that shelve() enters in the shelf, as checked below.
    model.setOperator("alice");
    for (const QString &step : steps) {
        QString error;
        if (step == "raise") {
            model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
        } else if (step == "clear") {
            model.clear(AlarmModel::AbnormalFlow, &device);
        } else if (step == "ack") {
            model.acknowledge(0);
        } else if (step == "shelve") {
            // Row 0 for 15 minutes. The row leaves the list with this, so later steps refer to the
            // alarm by source and kind.
            QVERIFY2(model.shelve(0, 15, " sensor  swap ", &error), qPrintable(error));
            QCOMPARE(model.shelf()->entries().value(0).alarm.who, "alice");
        } else if (step == "unshelve") {
            QVERIFY(model.shelf()->unshelve("MFC1", "flow", "alice"));
        } else if (step == "out") {
            QVERIFY2(model.takeOutOfService("MFC1", "valve block replaced", &error),
                     qPrintable(error));
        } else if (step == "in") {
            QVERIFY(model.putInService("MFC1"));
        } else if (step.startsWith("wait ")) {
            // "wait 900" gives 900. The clock moves only here, and advance() lets the shelf see
            // which times have run out.
            clock.advanceSecs(step.section(' ', 1).toInt());
            model.shelf()->advance();
        }
    }
    QCOMPARE(model.rowCount(), rows);
    QCOMPARE(model.state(AlarmModel::AbnormalFlow, &device), state);
    // Nothing aside is counted or marked.
    QCOMPARE(model.activeCount(), rows);
    QCOMPARE(model.isActive(&device), rows > 0);
    // Only the lines on shelving and service are compared; those for raise, clear and acknowledge
    // are filtered out, which is why the table does not list them.
    QCOMPARE(journalSince(0).filter(QRegularExpression("^(Alarm (un)?shelved|Out of|In service)")),
             journal);
}

// An on-delay of 5 s and an off-delay of 3 s: a short blip never shows.
void TestAlarmModel::delaysHoldBack()
{
    FakeClock clock;
    AlarmModel model(nullptr, &clock);
    QStringList problems;
    // Source, on-delay, off-delay: 5 s before a raise counts and 3 s before a clearing does.
    model.setDelays(AlarmDelays::fromLines({"MFC1 5 3"}, &problems));
    auto *delays = model.findChild<AlarmDelays *>();
    QVERIFY(delays);
    // First the time, then the look at it: without advance() a delay that has run out would go
    // unnoticed.
    const auto step = [&](qint64 seconds) {
        clock.advanceSecs(seconds);
        delays->advance();
    };
    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
    step(4);
    // Cleared after 4 of the 5 seconds, so the pending raise is dropped. The 10 s that follow show
    // that it does not come through late.
    model.clear(AlarmModel::AbnormalFlow, &device);
    step(10);
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(journalSince(0).isEmpty());

    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
    step(4);
    QCOMPARE(model.rowCount(), 0);
    // 4 + 1 = 5 s: the alarm appears as soon as the full delay is reached.
    step(1);
    QCOMPARE(model.state(AlarmModel::AbnormalFlow, &device), AlarmModel::ActiveUnacknowledged);
    model.clear(AlarmModel::AbnormalFlow, &device);
    step(2);
    // Raised again after 2 of the 3 seconds, which cancels the pending clearing; 5 s later the
    // alarm is still active.
    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
    step(5);
    QCOMPARE(model.state(AlarmModel::AbnormalFlow, &device), AlarmModel::ActiveUnacknowledged);
    model.clear(AlarmModel::AbnormalFlow, &device);
    step(3);
    QCOMPARE(model.state(AlarmModel::AbnormalFlow, &device), AlarmModel::ClearedUnacknowledged);
    // Two raises and two clearings happened since the blip, yet only one of each is logged,
    // because the short return to normal was held back.
    QCOMPARE(journalSince(0),
             QStringList({"Alarm: [MFC1] abnormal flow: set 20, flow 9.7",
                          "Alarm cleared: [MFC1] abnormal flow: set 20, flow 9.7"}));
    // Others pass straight through.
    model.raise(AlarmModel::NoAnswer, &link, "V1");
    QCOMPARE(model.state(AlarmModel::NoAnswer, &link), AlarmModel::ActiveUnacknowledged);
}

// Eleven raises in ten minutes are a flood: the list groups by source until
// fewer than five were raised in ten minutes.
void TestAlarmModel::floodGroupsBySource()
{
    FakeClock clock;
    AlarmModel model(nullptr, &clock);
    QSignalSpy flood(&model, &AlarmModel::floodChanged);
    // Six devices, each with a High flow alarm and a Medium one of no answer.
    QList<QObject *> devices;
    // Children of the model, so they are deleted together with it.
    for (int i = 0; i < 6; ++i)
        devices << new QObject(&model);
    const auto sourceAt = [&model](int row) {
        return model.index(row, AlarmModel::SourceColumn).data().toString();
    };
    for (int i = 0; i < 11; ++i) {
        // Two raises per device: 0 and 1 go to MFC0, 2 and 3 to MFC1. The eleventh, i = 10, is the
        // flow alarm of MFC5, which gets no second one. That makes six High alarms and five Medium
        // ones.
        QObject *subject = devices.at(i / 2);
        const QString source = QString("MFC%1").arg(i / 2);
        if (i % 2)
            model.raise(AlarmModel::NoAnswer, subject, source);
        else
            model.raise(AlarmModel::AbnormalFlow, subject, source, {"20", "9"});
        clock.advanceSecs(10);
        // Ten raises are not a flood yet; the eleventh starts it. At 10 s apart, they all lie
        // within two minutes.
        QCOMPARE(model.inFlood(), i == 10);
    }
    QCOMPARE(flood.size(), 1);
    QVERIFY(journalSince(0).contains("Alarm flood started: 11 alarms raised in 10 min"));
    // Neighbouring rows with the same source count once. If the rows of a source were not
    // together, its name would appear twice and the comparison would fail.
    QStringList groups;
    for (int row = 0; row < model.rowCount(); ++row)
        if (groups.isEmpty() || groups.last() != sourceAt(row))
            groups << sourceAt(row);
    QCOMPARE(groups, QStringList({"MFC0", "MFC1", "MFC2", "MFC3", "MFC4", "MFC5"}));

    // The last raise is now 610 s old, so the ten-minute window is empty. No alarm is raised here,
    // so the flood has to be told to look at the clock.
    clock.advanceSecs(10 * 60);
    model.flood()->advance();
    QVERIFY(!model.inFlood());
    // The signal comes once for the start and once for the end, not for each raise.
    QCOMPARE(flood.size(), 2);
    QVERIFY(journalSince(0).contains("Alarm flood ended: 0 alarms raised in 10 min"));
    // By priority again: the six High alarms first.
    QCOMPARE(model.index(5, AlarmModel::PriorityColumn).data().toString(), "High");
    QCOMPARE(model.index(6, AlarmModel::PriorityColumn).data().toString(), "Medium");
}

void TestAlarmModel::listedAtStartupUntilAnswered()
{
    // Entries as a previous run left them: known by the names of source and kind, without an
    // object behind them.
    AlarmTransition flow;
    flow.source = "MFC1";
    flow.kind = "flow";
    flow.state = AlarmTransition::Acknowledged;
    flow.text = "abnormal flow: set 20, flow 9.7";
    flow.time = QDateTime(QDate(2026, 3, 1), QTime(7, 0));
    // A copy, so both entries share time and priority and differ only in what is set below.
    AlarmTransition answer = flow;
    answer.source = "V1";
    answer.kind = "answer";
    answer.state = AlarmTransition::Cleared;
    answer.text = "no answer";

    AlarmModel model;
    model.restore({flow, answer});
    QCOMPARE(model.rowCount(), 2);
    // The suffix tells these entries from alarms seen in this run; the time shown is the original
    // one.
    QCOMPARE(model.index(0, AlarmModel::StateColumn).data().toString(), "Active (at start-up)");
    QCOMPARE(model.index(0, AlarmModel::TextColumn).data().toString(),
             "abnormal flow: set 20, flow 9.7");
    QCOMPARE(model.index(1, AlarmModel::StateColumn).data().toString(), "Cleared (at start-up)");
    QCOMPARE(model.index(0, AlarmModel::RaisedColumn).data().toString(), "2026-03-01 07:00:00");
    // Of the run before: nothing journaled, nothing sounds.
    QVERIFY(journalSince(0).isEmpty());
    QCOMPARE(model.unacknowledgedHighCount(), 0);

    // An answer from the source settles its old entry, which leaves the list without an
    // acknowledgement.
    model.sourceAnswered("V1");
    QCOMPARE(model.rowCount(), 1);
    // The raise finds the restored entry by source and kind and takes it over: still one row, now
    // with a real subject, the plain state and the new numbers.
    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "5"});
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, AlarmModel::StateColumn).data().toString(), "Active");
    QCOMPARE(model.text(0), "abnormal flow: set 20, flow 5");
}

void TestAlarmModel::acknowledgeBySource()
{
    AlarmModel model;
    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
    model.raise(AlarmModel::NoAnswer, &device, "MFC1");
    model.raise(AlarmModel::NoLink, &link, "127.0.0.1:6057");
    // An unknown source acknowledges nothing, and the result says so.
    QVERIFY(!model.acknowledgeSource("MFC9"));
    QVERIFY(model.acknowledgeSource("MFC1"));
    // Both of MFC1's alarms are acknowledged by the one call; the link's is the one that remains.
    QCOMPARE(model.unacknowledgedCount(), 1);
    const QList<AlarmTransition> listed = model.listed();
    // listed() follows the order of the table: the unacknowledged link first, then MFC1's High
    // flow alarm before its Medium missing answer.
    QCOMPARE(listed.size(), 3);
    QCOMPARE(listed.at(0).source, "127.0.0.1:6057");
    QCOMPARE(listed.at(0).state, AlarmTransition::Raised);
    QCOMPARE(listed.at(1).state, AlarmTransition::Acknowledged);
    QCOMPARE(listed.at(1).text, "abnormal flow: set 20, flow 9.7");
    QCOMPARE(listed.at(2).priority, AlarmTransition::Medium);
}

QTEST_MAIN(TestAlarmModel)
#include "tst_alarmmodel.moc"
