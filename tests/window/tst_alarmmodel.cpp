#include <QtTest>

#include "window/alarmmodel.h"

namespace {

// Message-log lines written since `from`, without their time stamps.
QStringList journalSince(qsizetype from)
{
    QFile file("log.log");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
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

private:
    QTemporaryDir *dir = nullptr;
    QObject device;
    QObject link;
};

void TestAlarmModel::init()
{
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
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<AlarmModel::State>("state");
    QTest::addColumn<QStringList>("journal");

    const QString raised = "Alarm: [MFC1] abnormal flow: set 20, flow 9.7";
    const QString raisedAgain = "Alarm: [MFC1] abnormal flow: set 20, flow 8";
    const QString cleared = "Alarm cleared: [MFC1] abnormal flow: set 20, flow 9.7";
    const QString acknowledged = "Alarm acknowledged: [MFC1] abnormal flow: set 20, flow 9.7";
    using S = AlarmModel::State;

    QTest::newRow("nothing: clear") << QStringList{"clear"} << S::Normal << QStringList{};
    QTest::newRow("nothing: acknowledge") << QStringList{"ack"} << S::Normal << QStringList{};
    QTest::newRow("raise") << QStringList{"raise"} << S::ActiveUnacknowledged
                           << QStringList{raised};
    QTest::newRow("raise, acknowledge") << QStringList{"raise", "ack"} << S::ActiveAcknowledged
                                        << QStringList{raised, acknowledged};
    QTest::newRow("raise, acknowledge all")
        << QStringList{"raise", "ackall"} << S::ActiveAcknowledged
        << QStringList{raised, acknowledged};
    QTest::newRow("raise, acknowledge twice")
        << QStringList{"raise", "ack", "ack"} << S::ActiveAcknowledged
        << QStringList{raised, acknowledged};
    QTest::newRow("raise, clear") << QStringList{"raise", "clear"} << S::ClearedUnacknowledged
                                  << QStringList{raised, cleared};
    QTest::newRow("raise, clear twice") << QStringList{"raise", "clear", "clear"}
                                        << S::ClearedUnacknowledged << QStringList{raised, cleared};
    QTest::newRow("raise, acknowledge, clear") << QStringList{"raise", "ack", "clear"} << S::Normal
                                               << QStringList{raised, acknowledged, cleared};
    QTest::newRow("raise, clear, acknowledge") << QStringList{"raise", "clear", "ack"} << S::Normal
                                               << QStringList{raised, cleared, acknowledged};
    QTest::newRow("raise twice, same numbers")
        << QStringList{"raise", "raise"} << S::ActiveUnacknowledged << QStringList{raised};
    QTest::newRow("raise twice, new numbers")
        << QStringList{"raise", "raise8"} << S::ActiveUnacknowledged
        << QStringList{raised, raisedAgain};
    QTest::newRow("raise, acknowledge, raise with new numbers")
        << QStringList{"raise", "ack", "raise8"} << S::ActiveAcknowledged
        << QStringList{raised, acknowledged, raisedAgain};
    QTest::newRow("raise, clear, raise")
        << QStringList{"raise", "clear", "raise"} << S::ActiveUnacknowledged
        << QStringList{raised, cleared, raised};
    QTest::newRow("raise, acknowledge, clear, raise")
        << QStringList{"raise", "ack", "clear", "raise"} << S::ActiveUnacknowledged
        << QStringList{raised, acknowledged, cleared, raised};
}

void TestAlarmModel::transitions()
{
    QFETCH(QStringList, steps);
    QFETCH(AlarmModel::State, state);
    QFETCH(QStringList, journal);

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
    model.raise(AlarmModel::NoAnswer, &device, "MFC1");
    model.raise(AlarmModel::NoLink, &link, "127.0.0.1:6057");
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(changed.size(), 3);
    model.clear(AlarmModel::NoAnswer, &device);
    QCOMPARE(model.activeCount(), 2);
    QCOMPARE(model.unacknowledgedCount(), 3);
    QVERIFY(model.isActive(&device));

    const qsizetype before = journalSize();
    model.acknowledgeAll();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.unacknowledgedCount(), 0);
    QCOMPARE(model.state(AlarmModel::NoAnswer, &device), AlarmModel::Normal);
    QCOMPARE(model.state(AlarmModel::NoLink, &link), AlarmModel::ActiveAcknowledged);
    QCOMPARE(journalSince(before).size(), 3);
    QVERIFY(journalSince(before).contains(
        "Alarm acknowledged: [127.0.0.1:6057] no link to the server"));
    QVERIFY(journalSince(before).contains("Alarm acknowledged: [MFC1] no answer"));

    model.clear(AlarmModel::AbnormalFlow, &device);
    QVERIFY(!model.isActive(&device));
    QCOMPARE(model.text(0), "no link to the server");
}

void TestAlarmModel::tableShowsEntries()
{
    AlarmModel model;
    QCOMPARE(model.columnCount(), 5);
    QCOMPARE(model.headerData(AlarmModel::SourceColumn, Qt::Horizontal).toString(), "Source");
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    model.raise(AlarmModel::AbnormalFlow, &device, "MFC1", {"20", "9.7"});
    auto cell = [&model](int column) { return model.data(model.index(0, column)).toString(); };
    const QDateTime raised =
        QDateTime::fromString(cell(AlarmModel::RaisedColumn), "yyyy-MM-dd hh:mm:ss");
    QVERIFY(raised >= before && raised <= QDateTime::currentDateTime());
    QCOMPARE(cell(AlarmModel::SourceColumn), "MFC1");
    QCOMPARE(cell(AlarmModel::TextColumn), "abnormal flow: set 20, flow 9.7");
    QCOMPARE(cell(AlarmModel::StateColumn), "Active");
    QCOMPARE(cell(AlarmModel::AcknowledgedColumn), "No");
    model.clear(AlarmModel::AbnormalFlow, &device);
    QCOMPARE(cell(AlarmModel::StateColumn), "Cleared");
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
}

QTEST_MAIN(TestAlarmModel)
#include "tst_alarmmodel.moc"
