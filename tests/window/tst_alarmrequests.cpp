/*
 * Starts a server, two client nodes and the panel's window before each test, sends text requests
 * as one of the clients and compares the whole answer string. The requests work on two alarms
 * raised beforehand, and their effect is read back from the alarm model and the message log. The
 * steps of init() depend on each other: the started server supplies the port for the
 * configuration, and the configuration is read before the window is built.
 */
#include <QtTest>

#include "app/logmessage.h"
#include "app/messagelog.h"
#include "config/config.h"
#include "devices/amfc.h"
#include "plant/controllerdevice.h"
#include "link/kavix.h"
#include "messagelog.h"
#include "plantrig.h"
#include "testnode.h"
#include "window/alarmmodel.h"
#include "window/body.h"

// "GetAlarms" and "AckAlarm" at the panel's node, through a real kavix-server:
// queries for every client, acknowledgement only for the listed ones.
class TestAlarmRequests : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void getAlarms_data();
    void getAlarms();
    void ackAlarm_data();
    void ackAlarm();

private:
    // The sender goes into the text, as in "term1>Plumvane GetAlarms", and the same name picks the
    // node that sends it, so the client must be one that init() has started.
    QString ask(const QString &client, const QString &request)
    {
        return rig->nodes[client]->ask(client + ">" + request);
    }
    void raiseTwo();

    PlantRig *rig = nullptr;
    AlarmModel *alarms = nullptr;
};

void TestAlarmRequests::init()
{
    messageLog().setRateInterval(0);
    rig = new PlantRig;
    const QStringList peers{"term1", "term2"};
    QVERIFY(rig->start(peers));
    for (const QString &name : peers)
        QVERIFY(rig->startNode(name));
    QFile cfg("run.cfg");
    QVERIFY(cfg.open(QIODevice::WriteOnly));
    // Only term2 is listed, which leaves term1 as the client that may query but not acknowledge.
    // The priority line accounts for the Low of "Ar L1" in the expected alarm list.
    cfg.write(QString("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME keys/Plumvane\n"
                      "INCLUDE %2/plant.cfg\nKAVIX_CLIENTS term2\n"
                      "ALARM_PRIORITY \"Ar L1\" answer Low\n")
                  .arg(rig->port())
                  .arg(PLUMVANE_TEST_DATA)
                  .toUtf8());
    cfg.close();
    config.clear();
    QVERIFY(config.readFile("run.cfg"));
    rig->body = new Body;
    QTRY_VERIFY_WITH_TIMEOUT(rig->body->link()->isLinked(), 5000);
    alarms = rig->body->alarmList();
}

void TestAlarmRequests::cleanup()
{
    delete rig;
    rig = nullptr;
}

void TestAlarmRequests::raiseTwo()
{
    // The indexes follow the device order of plant.cfg. The cast is unchecked, so entry 6 has to
    // be a flow controller.
    auto *mfc1 = static_cast<aMFC *>(rig->body->plant().at(6));
    // This alarm arrives through the controller's signal and gets index 0; the next is put
    // straight into the model and gets index 1.
    emit mfc1->controller()->flowAbnormal(20, 9.7);
    alarms->raise(AlarmModel::NoAnswer, rig->body->plant().at(0), "Ar L1");
}

void TestAlarmRequests::getAlarms_data()
{
    QTest::addColumn<QString>("receiver");
    QTest::newRow("the node") << "Plumvane";
    QTest::newRow("a channel") << "Plumvane.CH1";
}

void TestAlarmRequests::getAlarms()
{
    QFETCH(QString, receiver);
    QCOMPARE(ask("term1", receiver + " GetAlarms"), receiver + ">term1 @GetAlarms 0");
    raiseTwo();
    // Index 1 is "Ar L1", so the list below shows one active and one acknowledged entry.
    alarms->acknowledge(1);
    const QString listed = "@GetAlarms 2 [MFC1,High,active,abnormal flow: set 20, flow 9.7] "
                           "[Ar L1,Low,acknowledged,no answer]";
    QCOMPARE(ask("term1", receiver + " GetAlarms"), receiver + ">term1 " + listed);
    // A query is no request to journal.
    QVERIFY(messageLogLines("GetAlarms").isEmpty());
}

void TestAlarmRequests::ackAlarm_data()
{
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("unacknowledged");
    QTest::addColumn<QString>("journal");

    QTest::newRow("listed client")
        << "term2"
        << "AckAlarm MFC1"
        << "Ok:" << 1 << "Request from term2 to Plumvane: AckAlarm MFC1 -> Ok:";
    // The alarm name is all the text after the command, blanks included.
    QTest::newRow("name with a blank")
        << "term2"
        << "AckAlarm Ar L1"
        << "Ok:" << 1 << "Request from term2 to Plumvane: AckAlarm Ar L1 -> Ok:";
    QTest::newRow("no such alarm")
        << "term2"
        << "AckAlarm MFC2"
        << "Er:no alarm [MFC2]" << 2
        << "Request from term2 to Plumvane: AckAlarm MFC2 -> Er:no alarm [MFC2]";
    QTest::newRow("client not listed") << "term1"
                                       << "AckAlarm MFC1"
                                       << "Er:node [term1] may not command this plant" << 2
                                       << "Refused AckAlarm from [term1]: not in KAVIX_CLIENTS";
}

void TestAlarmRequests::ackAlarm()
{
    QFETCH(QString, client);
    QFETCH(QString, request);
    QFETCH(QString, answer);
    QFETCH(int, unacknowledged);
    QFETCH(QString, journal);
    raiseTwo();
    QCOMPARE(ask(client, "Plumvane " + request), "Plumvane>" + client + " " + answer);
    // Two alarms were raised: an accepted request leaves 2 - 1 = 1, a refused one leaves both.
    QCOMPARE(alarms->unacknowledgedCount(), unacknowledged);
    // Journaled once.
    QVERIFY2(messageLogLines().count(journal) == 1, qPrintable(messageLogLines().join('\n')));
}

QTEST_MAIN(TestAlarmRequests)
#include "tst_alarmrequests.moc"
