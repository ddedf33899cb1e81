/*
 * Tests the client program from outside: its arguments, its standard input, its output and its
 * exit code. One server and one answering node are started for the whole class, and each row
 * starts a client of its own against them. The node lives in the test's event loop, so run() has
 * to keep that loop turning while the client works. The lines the node receives are collected in
 * echoed and compared with what the client was told to send.
 */
#include <memory>

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include "link/nodelink.h"
#include "kavixserverprocess.h"

// kavix-client as a process, talking to a NodeLink "A" that answers "ping" with "pong".
class TestKavixClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls a _data slot before the test of the same name and runs that test once for each
    // row.
    void roundTrip_data();
    void roundTrip();
    void fails_data();
    void fails();

private:
    bool run(QProcess &client, const QStringList &arguments, const QByteArray &input = {});

    QTemporaryDir keysDir;
    std::unique_ptr<KavixServerProcess> server;
    std::unique_ptr<NodeLink> echo;
    // Shared by all rows, so roundTrip() empties it before each run.
    QStringList echoed;
};

void TestKavixClient::initTestCase()
{
    QVERIFY(keysDir.isValid());
    KavixServerProcess::writeKeyFile(keysDir.filePath("A.key"), {"a-one", "a-two"});
    // An empty entry, one with blanks around it and a third key make this list less regular than
    // A's; the round trip has to authenticate with the file.
    KavixServerProcess::writeKeyFile(keysDir.filePath("B.key"), {"", "  b one ", "b-two", "b-3"});
    KavixServerProcess::writeKeyFile(keysDir.filePath("wrong.key"), {"not-b"});
    server = std::make_unique<KavixServerProcess>();
    QVERIFY(server->start(keysDir.path()));

    // The same two keys as in A.key, given directly instead of read from the file.
    echo = std::make_unique<NodeLink>(QStringLiteral("A"), QStringList{"a-one", "a-two"});
    connect(echo.get(), &NodeLink::lineReceived, this, [this](const QString &line) {
        echoed << line;
        // "B.2>A ping 2" has the sender "B.2" and the last word "2", so the answer is "A>B.2 pong
        // 2". The number shows which request an answer belongs to.
        const QString sender = line.section(QLatin1Char('>'), 0, 0);
        const QString number = line.section(QLatin1Char(' '), -1);
        echo->sendLine(QStringLiteral("A>%1 pong %2").arg(sender, number));
    });
    // Set up before connecting, so the signal cannot be missed.
    QSignalSpy authenticated(echo.get(), &NodeLink::authenticated);
    echo->connectToServer(QStringLiteral("127.0.0.1"), server->port());
    QVERIFY(authenticated.wait(5000));
}

void TestKavixClient::cleanupTestCase()
{
    // The node's link is ended before the server it is connected to.
    echo.reset();
    server.reset();
}

// Returns true when the client has ended within the limit, whatever its exit code; callers check
// the code and the output themselves.
bool TestKavixClient::run(QProcess &client, const QStringList &arguments, const QByteArray &input)
{
    // Watches from before the start, because a quick client may end while waitForStarted() is
    // still running.
    QSignalSpy finished(&client, &QProcess::finished);
    client.start(QStringLiteral(KAVIX_CLIENT_PATH), arguments);
    if (!client.waitForStarted(5000))
        return false;
    client.write(input);
    // Gives the client an end of input; without it a client reading standard input would wait for
    // more.
    client.closeWriteChannel();
    // The echo node answers from this event loop, so no blocking wait here.
    return finished.wait(15000);
}

void TestKavixClient::roundTrip_data()
{
    // Both rows send the same two lines and expect the same results; only the way in differs.
    QTest::addColumn<bool>("fromStandardInput");
    QTest::newRow("arguments") << false;
    QTest::newRow("standard input") << true;
}

void TestKavixClient::roundTrip()
{
    QFETCH(bool, fromStandardInput);
    echoed.clear();
    // The first line names no sender and is expected to go out as "B>A ping 1"; the second brings
    // its own, "B.2", which must stay as it is.
    const QStringList lines{"A ping 1", "B.2>A ping 2"};
    QStringList arguments{"--name",     "B",
                          "--key-file", keysDir.filePath("B.key"),
                          "--port",     QString::number(server->port()),
                          "--wait",     "300"};
    QByteArray input;
    if (fromStandardInput)
        input = "A ping 1\n\nB.2>A ping 2"; // blank line skipped, last line without line feed
    else
        arguments += lines;

    QProcess client;
    QVERIFY(run(client, arguments, input));
    QCOMPARE(client.exitStatus(), QProcess::NormalExit);
    QCOMPARE(client.exitCode(), 0);
    // Exactly two lines in this order, which also shows that the blank line was not sent.
    QCOMPARE(echoed, (QStringList{"B>A ping 1", "B.2>A ping 2"}));
    // Both answers are expected, including the one addressed to "B.2", each as a whole line and
    // nothing else on standard output.
    QCOMPARE(client.readAllStandardOutput(), QByteArray("A>B pong 1\nA>B.2 pong 2\n"));
}

void TestKavixClient::fails_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    QTemporaryDir &dir = keysDir;
    // Listening briefly yields a port number that was free; once closed, it serves as the port
    // where no server answers.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    const QString closedPort = QString::number(closed.serverPort());
    closed.close();
    const QString port = QString::number(server->port());
    // The rows expect exit code 1 when the server refuses the client or cannot be reached, and 2
    // when the key file cannot be read or the name is missing. Each has a line "x" to send, so the
    // failure does not come from having nothing to do.
    QTest::newRow("wrong key") << QStringList{"--name",     "B",
                                              "--key-file", dir.filePath("wrong.key"),
                                              "--port",     port,
                                              "x"}
                               << 1 << "refused";
    QTest::newRow("nothing listening")
        << QStringList{"--name", "B",        "--key-file", dir.filePath("B.key"),
                       "--port", closedPort, "x"}
        << 1 << "cannot connect";
    QTest::newRow("missing key file")
        << QStringList{"--name", "B", "--key-file", dir.filePath("none.key"), "--port", port, "x"}
        << 2 << "cannot read key file";
    QTest::newRow("no name") << QStringList{"--port", port, "x"} << 2 << "--name";
}

void TestKavixClient::fails()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QProcess client;
    // No input is passed, so standard input is closed at once.
    QVERIFY(run(client, arguments));
    QCOMPARE(client.exitCode(), exitCode);
    // The message is only a part of the expected error text, so the wording around it may change.
    QVERIFY2(QString::fromUtf8(client.readAllStandardError()).contains(message),
             qPrintable(message));
    // Errors belong on standard error alone; standard output is kept for received lines.
    QCOMPARE(client.readAllStandardOutput(), QByteArray());
}

// Runs with a QCoreApplication: the tests need an event loop but no display.
QTEST_GUILESS_MAIN(TestKavixClient)
#include "tst_kavixclient.moc"
