// The bridge's status-bar field follows the connection.
#include <QtTest>

#include "bus/ui/busstatuslabel.h"
#include "busfixture.h"
#include "mosquittoprocess.h"

class TestBusStatusLabel : public QObject
{
    Q_OBJECT

private slots:
    void followsTheConnection();
};

void TestBusStatusLabel::followsTheConnection()
{
    MosquittoProcess broker;
    QVERIFY(broker.start());
    BusBridge bridge(busSettings(brokerKeys(broker.port())));
    BusStatusLabel label(&bridge);
    // This is checked before bridge.start(), so "connecting" is already what the label shows for a
    // bridge that was never started, and the tooltip comes from the settings alone.
    QCOMPARE(label.text(), QStringLiteral("MQTT: connecting"));
    QCOMPARE(label.toolTip(),
             QStringLiteral("Broker 127.0.0.1:%1, topics under plumvane/test").arg(broker.port()));
    QString error;
    QVERIFY(bridge.start(&error));
    QTRY_COMPARE(label.text(), QStringLiteral("MQTT: connected"));
    QVERIFY(label.styleSheet().isEmpty());
    broker.stop();
    // Stopping the broker must change both text and look: an empty style sheet goes with the
    // connected state, a non-empty one with this state.
    QTRY_COMPARE(label.text(), QStringLiteral("MQTT: no broker (retrying)"));
    QVERIFY(!label.styleSheet().isEmpty());
}

QTEST_MAIN(TestBusStatusLabel)
#include "tst_busstatuslabel.moc"
