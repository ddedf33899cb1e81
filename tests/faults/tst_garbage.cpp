#include <QtTest>

#include <QRandomGenerator>
#include <QTcpSocket>

#include "link/kavix.h"
#include "messagelog.h"
#include "plantconfig.h"
#include "scriptedserver.h"
#include "window/body.h"

namespace {

QByteArray request(const QString &sender)
{
    return (sender + ">Plumvane.SRC GetGas\n").toUtf8();
}

QString reply(const QString &receiver)
{
    return "Plumvane.SRC>" + receiver + " @GetGas 0 Ar";
}

} // namespace

// A server that sends what no server should: the well-formed lines among the
// garbage are still handled, in order, and the panel goes on.
class TestGarbage : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void wellFormedLinesSurvive_data();
    void wellFormedLinesSurvive();
    void lineSplitAcrossWrites();
    void endlessLineStaysBounded();
    void unreadAnswersStayBounded();
    void garbageDuringHandshake();

private:
    QTemporaryDir *dir = nullptr;
    ScriptedServer *server = nullptr;
    Body *body = nullptr;
};

void TestGarbage::init()
{
    dir = new QTemporaryDir;
    QVERIFY(QDir::setCurrent(dir->path()));
    server = new ScriptedServer;
    QVERIFY(loadPlantConfig(server->port()));
    body = new Body;
    QVERIFY(server->waitForPanel());
    QVERIFY(server->waitForLinesStarting("Plumvane.6>vb1 IsOn", 1));
}

void TestGarbage::cleanup()
{
    delete body;
    body = nullptr;
    delete server;
    server = nullptr;
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    delete dir;
    dir = nullptr;
}

void TestGarbage::wellFormedLinesSurvive_data()
{
    QTest::addColumn<QByteArray>("burst");
    QTest::addColumn<QStringList>("replies");

    QByteArray binary;
    QRandomGenerator random(20261231);
    for (int i = 0; i < 16384; ++i)
        binary += char(random.bounded(256));
    QTest::newRow("binary bytes") << request("t1") + binary + "\n" + request("t2")
                                  << QStringList{reply("t1"), reply("t2")};

    QTest::newRow("1 MiB line") << request("t1") + QByteArray(1 << 20, 'x') + "\n" + request("t2")
                                << QStringList{reply("t1"), reply("t2")};

    // Lines no one answers, with a request after every 10 000 of them.
    const QByteArrayList quiet{"x>Plumvane _Foo 1", "x>Plumvane @Foo", "no arrow",
                               "term1>Plumvane.NOPE Stat", "vb9>Plumvane.1 @IsOn ch1 1"};
    QByteArray burst;
    QStringList replies;
    for (int i = 0; i < 100000; ++i) {
        if (i % 10000 == 0) {
            burst += request(QString("t%1").arg(i / 10000));
            replies << reply(QString("t%1").arg(i / 10000));
        }
        burst += quiet.at(i % quiet.size()) + '\n';
    }
    QTest::newRow("100 000 lines in one burst")
        << burst + request("end") << replies + QStringList{reply("end")};

    const QByteArrayList shapes{"no arrow here",
                                "a>b",
                                "",
                                ">b X",
                                "a>b @",
                                "a>b _",
                                ">",
                                " \t ",
                                "a>b.c.d X",
                                "term1>Plumvane stat",
                                "term1>Plumvane.SRC",
                                ">Plumvane.SRC",
                                "@>_ _",
                                "a b>Plumvane.SRC GetGas"};
    QTest::newRow("malformed shapes") << request("t1") + shapes.join('\n') + "\n" + request("t2")
                                      << QStringList{reply("t1"), reply("t2")};

    QTest::newRow("NUL bytes") << request("t1") + QByteArray("a>b\0 Stat\n\0\0\0\n", 15) +
                                      QByteArray("t9>Plumvane.SRC Get\0Gas\n", 24) +
                                      QByteArray("t8>Plumvane.SRC GetGas\0\n", 24) + request("t2")
                               << QStringList{reply("t1"), reply("t2")};

    // Bytes that are not UTF-8 become U+FFFD, sent back as "?".
    QTest::newRow("invalid UTF-8")
        << request("t1") + "\xff\xfe>\xc3\x28 \xe2\x82\n" + "t\xff>Plumvane.SRC GetGas\n" +
               "t3>Plumvane.SRC GetGas \xc3\n" + request("t2")
        << QStringList{reply("t1"), reply("t?"), reply("t3"), reply("t2")};

    QTest::newRow("CR LF endings") << QByteArray("t1>Plumvane.SRC GetGas\r\n\r\n"
                                                 "t2>Plumvane.SRC GetGas\r\n"
                                                 "t3>Plumvane.SRC\tGetGas \r\r\n")
                                   << QStringList{reply("t1"), reply("t2"), reply("t3")};

    // A line longer than one read goes whole, the request in its tail too.
    QTest::newRow("4000 bytes, then a request")
        << QByteArray(4000, 'x') + request("t1") + request("t2") << QStringList{reply("t2")};
}

void TestGarbage::wellFormedLinesSurvive()
{
    QFETCH(QByteArray, burst);
    QFETCH(QStringList, replies);
    server->sendRaw(burst);
    // A bound, not a speed figure: sanitizer builds need about 40 s for the large burst.
    QVERIFY(server->waitForLinesStarting("Plumvane.SRC>", replies.size(), 120000));
    // One more request after the garbage is answered as the last line.
    server->sendRaw(request("after"));
    QVERIFY(server->waitForLinesStarting("Plumvane.SRC>", replies.size() + 1, 10000));
    QCOMPARE(server->linesStarting("Plumvane.SRC>"), replies + QStringList{reply("after")});
    QVERIFY(body->isVisible());
}

void TestGarbage::lineSplitAcrossWrites()
{
    const QByteArray line = request("t1");
    for (int from = 0; from < line.size(); from += 7) {
        server->sendRaw(line.mid(from, 7));
        QTest::qWait(20);
    }
    QVERIFY(server->waitForLinesStarting("Plumvane.SRC>", 1));
    QCOMPARE(server->linesStarting("Plumvane.SRC>"), QStringList{reply("t1")});
}

void TestGarbage::endlessLineStaysBounded()
{
    // 8 MiB without a line feed: the panel must not hold it all at once.
    const QByteArray chunk(1 << 20, 'x');
    const QTcpSocket *socket = body->link()->socket();
    qint64 mostBuffered = 0;
    for (int i = 0; i < 8; ++i) {
        server->sendRaw(chunk);
        QVERIFY(QTest::qWaitFor(
            [&] {
                mostBuffered = qMax(mostBuffered, socket->bytesAvailable());
                return server->unsentBytes() < chunk.size();
            },
            10000));
    }
    server->sendRaw("\n" + request("t1"));
    QVERIFY(server->waitForLinesStarting("Plumvane.SRC>", 1));
    QCOMPARE(server->linesStarting("Plumvane.SRC>"), QStringList{reply("t1")});
    QVERIFY2(mostBuffered <= 1 << 20, qPrintable(QString::number(mostBuffered)));
}

void TestGarbage::unreadAnswersStayBounded()
{
    // Requests of nearly 4000 bytes each, whose answers the server leaves unread:
    // 47 MB of answers, far more than TCP holds.
    server->stopReading();
    const int count = 6000;
    const QString padding(3900, 'x');
    QByteArray burst;
    for (int i = 0; i < count; ++i)
        burst += QString("t%1%2>Plumvane.SRC GetGas\n").arg(i).arg(padding).toUtf8();
    server->sendRaw(burst);
    const Kavix *link = body->link();
    qint64 mostUnsent = 0;
    qsizetype mostWaiting = 0;
    // The panel reads on: every request is taken, whatever becomes of its answer.
    QVERIFY(QTest::qWaitFor(
        [&] {
            mostUnsent = qMax(mostUnsent, link->socket()->bytesToWrite());
            mostWaiting = qMax(mostWaiting, link->waitingAnswerBytes());
            return server->unsentBytes() == 0 && link->socket()->bytesAvailable() == 0;
        },
        30000));
    QVERIFY2(mostUnsent <= 64 * 1024 + 8192, qPrintable(QString::number(mostUnsent)));
    QVERIFY2(mostWaiting <= 1024 * 1024, qPrintable(QString::number(mostWaiting)));
    const int dropped = link->droppedAnswers();
    QVERIFY(dropped > 0);
    // One short line a second at most, whoever asked.
    QTRY_VERIFY_WITH_TIMEOUT(!messageLogLines("Dropped").isEmpty(), 5000);
    for (const QString &line : messageLogLines("Dropped")) {
        QVERIFY(line.contains("answer(s) to requesters that do not read them: [t"));
        QVERIFY2(line.size() < 400, qPrintable(line));
    }

    // What was kept arrives in order, and the panel answers as before.
    server->resumeReading();
    QVERIFY(server->waitForLinesStarting("Plumvane.SRC>", count - dropped, 60000));
    const QStringList replies = server->linesStarting("Plumvane.SRC>");
    QCOMPARE(replies.size(), count - dropped);
    int next = 0;
    for (const QString &line : replies) {
        while (next < count && line != reply(QString("t%1%2").arg(next).arg(padding)))
            ++next;
        QVERIFY2(next < count, "answers out of order");
        ++next;
    }
    server->sendRaw(request("after"));
    QVERIFY(server->waitForLinesStarting("Plumvane.SRC>after", 1));
}

// More than the link buffers right after the challenge, before the verdict.
void TestGarbage::garbageDuringHandshake()
{
    delete body;
    delete server;
    server = new ScriptedServer;
    server->setGreeting("7\n" + QByteArray(200000, 'x') + "\n");
    QVERIFY(loadPlantConfig(server->port()));
    body = new Body;
    QVERIFY(server->waitForPanel());
    server->sendRaw(request("t1"));
    QVERIFY(server->waitForLinesStarting("Plumvane.SRC>", 1));
    QCOMPARE(server->linesStarting("Plumvane.SRC>"), QStringList{reply("t1")});
}

QTEST_MAIN(TestGarbage)
#include "tst_garbage.moc"
