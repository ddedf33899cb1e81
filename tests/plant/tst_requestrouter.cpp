/*
 * Feeds requests and device lines into a RequestRouter over a small plant and checks the answers
 * and the device states that result. Requests name a channel, a word and parameters; answer()
 * returns one string per answering device, or an empty list where nobody is addressed. Device
 * lines go the other way: takeDeviceLine finds the device by sender and channel and changes its
 * state. Plant and router are built anew for each data row, because the requests and lines open
 * valves and set flows.
 */
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "link/smsg.h"
#include "plant/controllerdevice.h"
#include "plant/requestrouter.h"
#include "plant/valvedevice.h"
#include "testplant.h"

namespace {

// Builds the message from raw text, so the tests can state a line just as a device sends it.
SMsg line(const QString &text)
{
    SMsg msg;
    msg.parse(text);
    return msg;
}

} // namespace

// Ar source valve 1 feeds controller 2, which carries the channel "CH"; a
// second valve on the same valve block and one on another carry nothing.
class TestRequestRouter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void plantWideOnlyForThePlant();
    void nodeRequestsAtAnyChannel();
    void channelsAddedLaterAreFound();
    void deviceLinesReachTheirSender_data();
    void deviceLinesReachTheirSender();

private:
    QTemporaryDir workDir;
    TestPlant *plant = nullptr;
    RequestRouter *router = nullptr;
    ValveDevice *v1 = nullptr;
    ValveDevice *v3 = nullptr;
    ValveDevice *other = nullptr;
    ControllerDevice *m2 = nullptr;
};

void TestRequestRouter::initTestCase()
{
    QVERIFY(workDir.isValid());
    QVERIFY(QDir::setCurrent(workDir.path()));
}

void TestRequestRouter::init()
{
    plant = new TestPlant;
    router = new RequestRouter(nullptr, nullptr);
    v1 = plant->valve("1", "Ar", "L1");
    m2 = plant->mfc("2", "M2");
    v3 = plant->valve("3", "N2", "L3");
    other = plant->valve("4", "O2", "L4");
    // Moves this valve to node VC with the channel name ch1 that the first valve has on VB, so
    // only the sender can tell the two apart.
    other->devNode = QStringLiteral("VC");
    other->devChannel = QStringLiteral("ch1");
    TestPlant::feed(v1, m2);
    TestPlant::channel(m2, "CH");
    // The casts give the braced list a single element type; without them it could not be deduced
    // from mixed pointers.
    for (Device *device : {static_cast<Device *>(v1), static_cast<Device *>(m2),
                           static_cast<Device *>(v3), static_cast<Device *>(other)})
        router->addDevice(device);
}

void TestRequestRouter::cleanup()
{
    // The router goes first because it was handed pointers to devices that belong to the plant.
    delete router;
    delete plant;
}

void TestRequestRouter::answers_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<QString>("words");
    QTest::addColumn<QStringList>("answers");
    // Tells whether the source valve is open after the request: a flow of 5 opens it, a flow of 0
    // is answered with Ok but leaves it closed.
    QTest::addColumn<bool>("opened");
    QTest::newRow("SetGas Ar 5") << "CH"
                                 << "SetGas Ar 5" << QStringList{"Ok: 5"} << true;
    QTest::newRow("SetNewGas Ar 0") << "CH"
                                    << "SetNewGas Ar 0" << QStringList{"Ok: 0"} << false;
    QTest::newRow("SetGas Ar") << "CH"
                               << "SetGas Ar" << QStringList{"Er:Less parameters"} << false;
    // An unknown gas on a known channel gets an error text, while an unknown channel or word
    // further down gets no answer at all.
    QTest::newRow("SetGas Xe 5") << "CH"
                                 << "SetGas Xe 5"
                                 << QStringList{"Er:this channel cannot flow the gas [Xe]"}
                                 << false;
    QTest::newRow("GetGas") << "CH"
                            << "GetGas" << QStringList{"@GetGas None"} << false;
    // Lists only what belongs to the channel: the controller and the valve feeding it, not the
    // valves L3 and L4.
    QTest::newRow("Stat") << "CH"
                          << "Stat" << QStringList{"@Stat V[Ar L1,Close] M[M2,0,0]"} << false;
    QTest::newRow("IsBusy") << "CH"
                            << "IsBusy" << QStringList{"@IsBusy 0"} << false;
    QTest::newRow("GetMinFlow") << "CH"
                                << "GetMinFlow" << QStringList{"@GetMinFlow 0"} << false;
    QTest::newRow("unknown channel") << "XX"
                                     << "SetGas Ar 5" << QStringList() << false;
    QTest::newRow("unknown word") << "CH"
                                  << "Open Ar" << QStringList() << false;
    QTest::newRow("no channel") << ""
                                << "SetGas Ar 5" << QStringList() << false;
}

void TestRequestRouter::answers()
{
    QFETCH(QString, channel);
    QFETCH(QString, words);
    const QString word = words.section(' ', 0, 0);
    // "SetGas Ar 5" splits into "SetGas" and "Ar 5"; a lone word such as "Stat" leaves the
    // parameters empty.
    const QString params = words.section(' ', 1);
    QTEST(router->answer(PlantRequest::make(channel, word, params, "t1")), "answers");
    // Read straight after the answer, with no event loop in between, so the valve has to be
    // switched within the call.
    QTEST(v1->isOn(), "opened");
}

void TestRequestRouter::plantWideOnlyForThePlant()
{
    // An empty channel addresses the plant as a whole; the router stays silent on it until told to
    // answer for the plant.
    const PlantRequest stat = PlantRequest::make(QString(), "Stat", QString(), "t1");
    QCOMPARE(router->answer(stat), QStringList());
    router->setAnswersForPlant(true);
    // Valves come before controllers, although M2 was added second.
    QCOMPARE(router->answer(stat),
             QStringList{"@Stat V[Ar L1,Close] V[N2 L3,Close] V[O2 L4,Close] M[M2,0,0]"});
    QCOMPARE(router->answer(PlantRequest::make(QString(), "IsBusy", QString(), "t1")),
             QStringList{"@IsBusy 0"});
}

void TestRequestRouter::nodeRequestsAtAnyChannel()
{
    QStringList asked;
    // A word registered this way is answered for no channel, a known one and an unknown one alike,
    // and its handler is called once per request.
    router->addNodeRequest("GetAlarms", false, [&](const SMsg &msg) {
        asked << msg.from + '>' + msg.toSub + ' ' + msg.params;
        return QStringLiteral("@GetAlarms 0");
    });
    for (const QString &channel : {QString(), QStringLiteral("CH"), QStringLiteral("XX")})
        QCOMPARE(router->answer(PlantRequest::make(channel, "GetAlarms", " a  b ", "t1.7")),
                 QStringList{"@GetAlarms 0"});
    // The sender is passed on whole, including the part after the dot, the channel arrives in
    // toSub, and the parameters " a  b " arrive as "a b".
    QCOMPARE(asked, (QStringList{"t1.7> a b", "t1.7>CH a b", "t1.7>XX a b"}));
}

void TestRequestRouter::channelsAddedLaterAreFound()
{
    const PlantRequest request = PlantRequest::make("LATE", "IsBusy", QString(), "t1");
    // Asked before the channel exists, which would show up any result remembered from this first
    // call when the same request is repeated.
    QCOMPARE(router->answer(request), QStringList());
    TestPlant::channel(v3, "LATE");
    TestPlant::channel(other, "LATE");
    // Two devices now carry the channel and each gives its own answer.
    QCOMPARE(router->answer(request), (QStringList{"@IsBusy 0", "@IsBusy 0"}));
}

void TestRequestRouter::deviceLinesReachTheirSender_data()
{
    QTest::addColumn<QString>("line");
    // Expected states in the order v1, v3, other.
    QTest::addColumn<QList<bool>>("open");
    QTest::addColumn<double>("flow");
    QTest::newRow("VB ch3") << "VB>Plumvane.3 @IsOn ch3 1" << QList<bool>{false, true, false}
                            << 0.0;
    // An event sent to System opens the valve just as an answer to Plumvane does; sender and
    // channel decide, not the addressee.
    QTest::newRow("VB ch1 event") << "VB>System _ChangedIsOn ch1 1"
                                  << QList<bool>{true, false, false} << 0.0;
    QTest::newRow("VC ch1") << "VC>Plumvane.4 @IsOn ch1 1" << QList<bool>{false, false, true}
                            << 0.0;
    QTest::newRow("VB ch9") << "VB>Plumvane.3 @IsOn ch9 1" << QList<bool>{false, false, false}
                            << 0.0;
    // Without a channel no valve on VB can be picked, so none changes.
    QTest::newRow("VB no channel")
        << "VB>Plumvane.3 @IsOn" << QList<bool>{false, false, false} << 0.0;
    QTest::newRow("MB.c2 flow") << "MB.c2>System _ChangedValue 7.5"
                                << QList<bool>{false, false, false} << 7.5;
    // The controller is found by its full sender name: c3 on the same MB is another device, and
    // the flow stays at 0.
    QTest::newRow("MB.c3 flow") << "MB.c3>System _ChangedValue 7.5"
                                << QList<bool>{false, false, false} << 0.0;
}

void TestRequestRouter::deviceLinesReachTheirSender()
{
    QFETCH(QString, line);
    QFETCH(QList<bool>, open);
    // The local string hides the helper of the same name, hence the leading colons.
    router->takeDeviceLine(::line(line));
    QCOMPARE((QList<bool>{v1->isOn(), v3->isOn(), other->isOn()}), open);
    QTEST(m2->mfcPV, "flow");
}

QTEST_GUILESS_MAIN(TestRequestRouter)
#include "tst_requestrouter.moc"
