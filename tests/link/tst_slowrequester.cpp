#include <memory>

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "kavixserverprocess.h"
#include "link/kavix.h"
#include "link/keyfile.h"
#include "link/nodelink.h"

namespace {

const QStringList serverKeys{"sk-one-3a", "sk-two-8b"};
// A channel's status over a big plant: many answers fill the link quickly.
const QString longStat = QStringLiteral("@Stat ") + QString(4000, QLatin1Char('V'));

} // namespace

// A keyed node that floods the panel with requests and reads none of the
// answers, while the server is behind: the panel reads on, keeps only so much
// for it, and the device lines and other requesters' answers still go out.
class TestSlowRequester : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void panelReadsOnWhileRequesterDoesNot();

private:
    std::unique_ptr<NodeLink> join(const QString &name);
    QTcpSocket *joinRaw(const QString &name);

    QTemporaryDir keysDir;
    std::unique_ptr<KavixServerProcess> server;
};

void TestSlowRequester::initTestCase()
{
    QVERIFY(keysDir.isValid());
    for (const char *node : {"Plumvane", "term1", "vb1", "evil"})
        KavixServerProcess::writeKeyFile(keysDir.filePath(QLatin1String(node) + ".key"),
                                         serverKeys);
    server = std::make_unique<KavixServerProcess>();
    QVERIFY(server->start(keysDir.path()));
}

void TestSlowRequester::cleanupTestCase()
{
    if (server)
        server->thaw();
    server.reset();
}

std::unique_ptr<NodeLink> TestSlowRequester::join(const QString &name)
{
    auto link = std::make_unique<NodeLink>(name, serverKeys);
    QSignalSpy authenticated(link.get(), &NodeLink::authenticated);
    link->connectToServer(QStringLiteral("127.0.0.1"), server->port());
    return authenticated.wait(5000) ? std::move(link) : nullptr;
}

// A node on a plain socket, whose writes can be waited for without an event loop.
QTcpSocket *TestSlowRequester::joinRaw(const QString &name)
{
    auto *socket = new QTcpSocket(this);
    socket->connectToHost(QStringLiteral("127.0.0.1"), server->port());
    if (!socket->waitForConnected(5000) || !QTest::qWaitFor([&] { return socket->canReadLine(); }))
        return nullptr;
    const qint64 challenge = socket->readLine().trimmed().toLongLong();
    socket->write((name + ' ' + keyForChallenge(serverKeys, challenge) + '\n').toLatin1());
    if (!QTest::qWaitFor([&] { return socket->canReadLine(); }) ||
        !socket->readLine().startsWith("Ok"))
        return nullptr;
    return socket;
}

void TestSlowRequester::panelReadsOnWhileRequesterDoesNot()
{
    Kavix panel(QStringLiteral("127.0.0.1"), QString::number(server->port()),
                keysDir.filePath(QStringLiteral("Plumvane")), QStringLiteral("Plumvane"));
    int asked = 0;
    connect(&panel, &Kavix::askStat, this, [&](const SMsg &msg) {
        ++asked;
        panel.reply(msg, longStat);
    });
    connect(&panel, &Kavix::AskSetNewGas, this,
            [&](const SMsg &msg) { panel.reply(msg, QStringLiteral("Ok: 20")); });
    QSignalSpy ready(&panel, &Kavix::ready);
    panel.connectToServer();
    QVERIFY(ready.wait(5000));
    auto vb1 = join(QStringLiteral("vb1"));
    QTcpSocket *term1 = joinRaw(QStringLiteral("term1"));
    QTcpSocket *evil = joinRaw(QStringLiteral("evil"));
    QVERIFY(vb1 && term1 && evil);
    // It takes no more than a kilobyte of what comes.
    evil->setReadBufferSize(1024);
    QSignalSpy atVb1(vb1.get(), &NodeLink::lineReceived);

    // The flood and a request behind it reach the panel's side before it
    // reads any, then the server stops taking anything for a while.
    const int count = 4000;
    QByteArray flood;
    for (int i = 0; i < count; ++i)
        flood += "evil>Plumvane.CH1 Stat\n";
    evil->write(flood);
    QVERIFY(evil->waitForBytesWritten(5000));
    QThread::msleep(200);
    term1->write("term1>Plumvane.CH1 SetGas Ar 20\n");
    QVERIFY(term1->waitForBytesWritten(5000));
    QThread::msleep(300);
    server->freeze();

    QTest::qWait(1500);
    const QTcpSocket *link = panel.socket();
    // Every request that arrived is taken, with the link behind.
    QTRY_COMPARE_WITH_TIMEOUT(link->bytesAvailable(), qint64(0), 5000);
    QVERIFY2(link->bytesToWrite() <= 64 * 1024 + 8192,
             qPrintable(QString::number(link->bytesToWrite())));
    QVERIFY(panel.waitingAnswerBytes() <= 1024 * 1024);
    QVERIFY(panel.droppedAnswers() > 0);
    // A device line goes before the answers that wait.
    panel.send(QStringLiteral("6"), QStringLiteral("vb1"), QStringLiteral("ChOn 1"), QString());

    server->thaw();
    QTRY_VERIFY_WITH_TIMEOUT(atVb1.count() > 0, 5000);
    QCOMPARE(atVb1.first().first().toString(), QStringLiteral("Plumvane.6>vb1 ChOn 1"));
    QTRY_VERIFY_WITH_TIMEOUT(term1->canReadLine(), 5000);
    QCOMPARE(term1->readLine(), QByteArray("Plumvane.CH1>term1 Ok: 20\n"));
    panel.disConnect();
}

QTEST_GUILESS_MAIN(TestSlowRequester)
#include "tst_slowrequester.moc"
