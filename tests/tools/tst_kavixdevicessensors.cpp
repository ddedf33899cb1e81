/*
 * Tests the sensors kavix-devices serves: their readings, a cylinder pressure that falls as gas is
 * drawn, and faults that come and go by time. One server, one devices process and the link term1
 * are set up in initTestCase and shared by the slots, which run in declaration order. Two records
 * are kept of what term1 hears: received is emptied by exchange and receiveUntil, while heard only
 * grows. The timed faults run on while other slots are at work, so their tests search heard rather
 * than wait for a fresh line.
 */
#include <memory>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/nodelink.h"
#include "kavixserverprocess.h"
#include "toolprocess.h"

namespace {

// Goes into the key file of each node and into the NodeLink of term1, so the two sides agree.
const QStringList keys{"sk-one-52", "sk-two-17"};

// A cylinder P1 on the Ar source, gas detectors on a node of their own and
// on the valve block's bare address, an exhaust switch.
const char *plant = R"(KAVIX_PORT 1
VALVE 1 "0 0 1 1" Ar 1.0 L1 vb1 1 10 10 2 2
VALVE 2 "1 0 1 1" N2 1.0 L2 vb1 2 20 10 2 2
MFC 1 "0 0 1 1" Ar 1.0 M1 mfcs 1 10 30 3 2 200 0.01
CONNECT VALVE 1 MFC 1
SENSOR P1  sens.1 pressure bar - 20 - -   10 50 3 2
SENSOR GD1 sens.2 gas      ppm - -  25 50 20 50 3 2
SENSOR GD2 vb1    gas      ppm - -  25 50 30 50 3 2
SENSOR EXH sens.3 switch   -   - -  -  -  40 50 3 2
SENSOR F1  sens.4 flow     slm 10 20 60 80 50 50 3 2
SUPPLY P1 1 150 10
)";

// QVERIFY leaves only this function when it fails, so initTestCase would go on with its next line
// and the failure stands in the test log.
void writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

// The sensors kavix-devices serves, on a real kavix-server, read by an
// in-process node term1.
class TestKavixDevicesSensors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void sensorsAnswerTheirReadings();
    void cylinderFallsWithTheFlowDrawn();
    void exhaustGoesOffWhenDue();
    void leakComesAndGoesWhenDue();
    void refusesBadSensorFaults_data();
    void refusesBadSensorFaults();

private:
    QStringList devicesArguments() const;
    QStringList exchange(const QStringList &lines, int count, int timeoutMs = 5000);
    QStringList receiveUntil(const QRegularExpression &last, int timeoutMs);
    double valueOf(const QString &address);

    QTemporaryDir dir;
    KavixServerProcess server;
    ToolProcess devices;
    std::unique_ptr<NodeLink> term1;
    std::unique_ptr<QSignalSpy> received;
    // Every line term1 got.
    QStringList heard;
};

QStringList TestKavixDevicesSensors::devicesArguments() const
{
    // No noise, so readings compare exactly; the small lag and tick let the pressure change
    // visibly within the waits of the tests.
    return {"-c",           "plant.cfg",
            "--port",       QString::number(server.port()),
            "--keys",       dir.filePath("keys"),
            "--lag-ms",     "100",
            "--noise",      "0",
            "--tick-ms",    "40",
            "--cylinder-s", "10"};
}

void TestKavixDevicesSensors::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("keys"));
    for (const char *node : {"vb1", "mfcs", "sens", "term1"})
        KavixServerProcess::writeKeyFile(dir.filePath(QStringLiteral("keys/%1.key").arg(node)),
                                         keys);
    writeFile(dir.filePath("plant.cfg"), plant);
    QVERIFY2(server.start(dir.filePath("keys")), qPrintable(server.log()));
    // GD2 leaks 40 from the start. The exhaust goes off after 1.5 s. GD1 reads 30 after 3 s and
    // for 1 s, following the form leak:SENSOR:PPM[:S[:FOR]].
    QVERIFY(devices.start(KAVIX_DEVICES_PATH,
                          devicesArguments() + QStringList{"--fault", "leak:GD2:40", "--fault",
                                                           "exhaust-off:1.5", "--fault",
                                                           "leak:GD1:30:3:1"},
                          dir.path()));
    // Three nodes, not four: the detector GD2 has the bare address vb1 and is served by the valve
    // block's node.
    QVERIFY2(devices.waitForLine(QRegularExpression("ready: 3 node\\(s\\)"), 10000).hasMatch(),
             qPrintable(devices.output()));
    QVERIFY(devices.output().contains("node sens: sensors sens.1 sens.2 sens.3 sens.4"));

    term1 = std::make_unique<NodeLink>("term1", keys);
    // Created before connecting, so that the login cannot finish unnoticed.
    QSignalSpy authenticated(term1.get(), &NodeLink::authenticated);
    term1->connectToServer("127.0.0.1", server.port());
    QVERIFY(authenticated.wait(5000));
    received = std::make_unique<QSignalSpy>(term1.get(), &NodeLink::lineReceived);
    // Keeps what received loses. The exhaust may go off while cylinderFallsWithTheFlowDrawn is
    // still reading, and exhaustGoesOffWhenDue must find that event later.
    connect(term1.get(), &NodeLink::lineReceived, this,
            [this](const QString &line) { heard << line; });
    // term1 gets only events it has subscribed to, so this must be done before the timed faults
    // fall due. The flow sensor sens.4 is only queried and needs no subscription.
    QCOMPARE(exchange({"System flgon vb1", "System flgon sens.1", "System flgon sens.2",
                       "System flgon sens.3"},
                      4),
             QStringList({"System>term1 @flgon vb1", "System>term1 @flgon sens.1",
                          "System>term1 @flgon sens.2", "System>term1 @flgon sens.3"}));
}

void TestKavixDevicesSensors::cleanupTestCase()
{
    term1.reset();
}

// Sends the lines together and returns what has arrived once there are count lines, or after the
// timeout with a warning and fewer lines. Lines beyond count are included, so an unexpected one
// fails an exact comparison.
QStringList TestKavixDevicesSensors::exchange(const QStringList &lines, int count, int timeoutMs)
{
    received->clear();
    for (const QString &line : lines)
        term1->sendLine(term1->withSender(line));
    if (!QTest::qWaitFor([&] { return received->size() >= count; }, timeoutMs))
        qWarning("only %d of %d lines arrived", int(received->size()), count);
    QStringList got;
    for (const QList<QVariant> &arguments : std::as_const(*received))
        got << arguments.at(0).toString();
    // Events that came along with the replies are used up here; receiveUntil sees only those that
    // follow.
    received->clear();
    return got;
}

// Takes a pattern rather than a fixed line because the pressure at which a step lands is not known
// beforehand. match() finds the pattern anywhere in a line, so callers anchor it themselves.
QStringList TestKavixDevicesSensors::receiveUntil(const QRegularExpression &last, int timeoutMs)
{
    QStringList got;
    const bool seen = QTest::qWaitFor(
        [&] {
            // Takes lines off the front and stops at the match; the rest remains for the next
            // call.
            while (!received->isEmpty()) {
                got << received->takeFirst().at(0).toString();
                if (last.match(got.last()).hasMatch())
                    return true;
            }
            return false;
        },
        timeoutMs);
    if (!seen)
        qWarning("no line like %s", qPrintable(last.pattern()));
    return got;
}

double TestKavixDevicesSensors::valueOf(const QString &address)
{
    // The address is escaped so that the dot in sens.1 matches only a dot.
    const QRegularExpression answer(QRegularExpression::escape(address) +
                                    ">term1 @GetValue (\\S+)$");
    received->clear();
    term1->sendLine(term1->withSender(address + " GetValue"));
    const QStringList lines = receiveUntil(answer, 5000);
    // When no line came, index -1 gives an empty string, nothing is captured and the result is 0,
    // after the warning from receiveUntil.
    return answer.match(lines.value(lines.size() - 1)).captured(1).toDouble();
}

// Five requests, three answers: a SetValue to a detector and a query to the absent sens.9 stay
// unanswered and show only in the process output. The request to sens.1 comes last, so its answer
// closes the list. F1 reads 40, midway between its inner limits 20 and 60, and P1 reads the 150 of
// its SUPPLY line.
void TestKavixDevicesSensors::sensorsAnswerTheirReadings()
{
    // A detector and a switch at rest, a sensor in the middle of its range,
    // a leaking detector served beside the valve block of its node.
    QCOMPARE(exchange({"sens.2 GetValue", "sens.4 GetValue", "sens.2 SetValue 3", "sens.9 GetValue",
                       "sens.1 GetValue"},
                      3),
             QStringList({"sens.2>term1 @GetValue 0", "sens.4>term1 @GetValue 40",
                          "sens.1>term1 @GetValue 150"}));
    // The same address answers both kinds of request: GetValue goes to the detector GD2, IsOn to
    // the valve block.
    QCOMPARE(exchange({"vb1 GetValue", "vb1 IsOn 1"}, 2),
             QStringList({"vb1>term1 @GetValue 40", "vb1>term1 @IsOn 1 0"}));
    QVERIFY(devices.output().contains("sens.2 ignored SetValue from term1: not a command"));
    QVERIFY(devices.output().contains("sens.9 ignored GetValue from term1: no device"));
}

// Closed, the source keeps its pressure; open, it falls with the flow and
// the panel hears of it.
void TestKavixDevicesSensors::cylinderFallsWithTheFlowDrawn()
{
    QCOMPARE(exchange({"mfcs.1 SetValue 100"}, 2).value(0), QString("mfcs.1>term1 @SetValue 100"));
    // 300 ms is seven full ticks of 40 ms, long enough for a fall in pressure to show if the
    // closed valve let gas through.
    QTest::qWait(300);
    QCOMPARE(valueOf("sens.1"), 150.0);

    QCOMPARE(exchange({"vb1 ChOn 1"}, 2),
             QStringList({"vb1>term1 @ChOn 1 1", "vb1>term1 _ChangedIsOn 1 1"}));
    // Matches 100 up to just under 140, so reading stops at the first event that shows a drop of
    // more than 10 from 150.
    const QStringList falling = receiveUntil(
        QRegularExpression("^sens\\.1>term1 _ChangedValue 1[0-3]\\d(\\.\\d+)?$"), 5000);
    double previous = 150;
    static const QRegularExpression event("^sens\\.1>term1 _ChangedValue (\\S+)$");
    int events = 0;
    for (const QString &line : falling) {
        // Other events may fall in between, such as the exhaust switch going off, and are skipped.
        const QRegularExpressionMatch match = event.match(line);
        if (!match.hasMatch())
            continue;
        const double value = match.captured(1).toDouble();
        // Strictly falling from the starting 150: a repeated or rising value fails.
        QVERIFY2(value < previous, qPrintable(falling.join('\n')));
        previous = value;
        ++events;
    }
    // At least two events show that the pressure goes down in steps.
    QVERIFY2(events >= 2 && previous < 140, qPrintable(falling.join('\n')));

    QCOMPARE(exchange({"vb1 ChOff 1"}, 2).value(0), QString("vb1>term1 @ChOff 1 0"));
    const double closed = valueOf("sens.1");
    QTest::qWait(300);
    // With the valve closed nothing more is drawn, so the two readings must be equal, not merely
    // close.
    QCOMPARE(valueOf("sens.1"), closed);
    QVERIFY(closed < 140);
}

void TestKavixDevicesSensors::exhaustGoesOffWhenDue()
{
    // Passes at once if the event came during an earlier slot.
    QTRY_VERIFY_WITH_TIMEOUT(heard.contains("sens.3>term1 _ChangedValue 0"), 5000);
    QCOMPARE(valueOf("sens.3"), 0.0);
    QVERIFY(devices.output().contains("fault: switch EXH reads 0: the exhaust is off"));
}

void TestKavixDevicesSensors::leakComesAndGoesWhenDue()
{
    // The leak ends about 3 + 1 = 4 s after the start, so 8 s leaves room to spare.
    QTRY_VERIFY_WITH_TIMEOUT(heard.contains("sens.2>term1 _ChangedValue 0"), 8000);
    // indexOf gives the first place or -1. The 30 must be present and stand before the 0, which
    // shows that the reading rose and then went back.
    const qsizetype leak = heard.indexOf("sens.2>term1 _ChangedValue 30");
    QVERIFY2(leak >= 0 && leak < heard.indexOf("sens.2>term1 _ChangedValue 0"),
             qPrintable(heard.join('\n')));
    QCOMPARE(valueOf("sens.2"), 0.0);
}

// Faults that are badly written end with 2; well-formed ones that name a sensor of the wrong kind,
// or none at all, end with 1.
void TestKavixDevicesSensors::refusesBadSensorFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTest::newRow("leak of a pressure") << "leak:P1:10" << 1 << "P1 is no gas detector";
    QTest::newRow("leak of nothing") << "leak:GD9:10" << 1 << "GD9 is no gas detector";
    QTest::newRow("leak without reading") << "leak:GD1:lots" << 2 << "must be a number";
    QTest::newRow("exhaust too long") << "exhaust-off:1:2" << 2 << "exhaust-off[:S]";
    QTest::newRow("exhaust delay") << "exhaust-off:-1" << 2 << "the delay must be";
    QTest::newRow("leak for no time") << "leak:GD1:5:1:0" << 2 << "the leak lasts more than 0";
    QTest::newRow("leak too long") << "leak:GD1:5:1:2:3" << 2 << "leak:SENSOR:PPM[:S[:FOR]]";
}

void TestKavixDevicesSensors::refusesBadSensorFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    ToolProcess second;
    // Runs beside the shared process with the same plant, so the message and not just the exit
    // code must show that the fault was the reason.
    QVERIFY(second.start(KAVIX_DEVICES_PATH, devicesArguments() << "--fault" << fault, dir.path()));
    QCOMPARE(second.waitForExit(10000), exitCode);
    QVERIFY2(second.output().contains(message), qPrintable(second.output()));
}

QTEST_GUILESS_MAIN(TestKavixDevicesSensors)
#include "tst_kavixdevicessensors.moc"
