/*
 * Checks the link's key choice, handshake, line splitting, dispatch, written bytes and retries
 * over a loopback connection. makeKavix() writes a key file and points a link at the listening
 * server, acceptLink() connects and returns the server's end, and authenticate() goes on through
 * challenge, answer and verdict until the link is ready. From there a case writes raw lines to
 * that socket and watches the link's signals, or calls the link and reads what arrives. The
 * message handler, its list and the logging filter are shared by the whole process, so a case that
 * changes them has to put them back.
 */
#include <memory>

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "link/kavix.h"

namespace {

// Outlives the single case, so each user clears it before installing captureMessage().
QStringList capturedMessages;

// Drops the message type, so that debug traces and warnings stand in one list in the order they
// were made.
void captureMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    capturedMessages << text;
}

} // namespace

// Kavix against a server scripted by the test, to control every byte it gets.
class TestKavix : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keyFor_data();
    void keyFor();
    void keyFile_data();
    void keyFile();
    void portNumber_data();
    void portNumber();
    void answersChallenge_data();
    void answersChallenge();
    void verdictBurstIsDiscarded();
    void secondConnectKeepsConnection();
    void dropsOverlongLinesWhole_data();
    void dropsOverlongLinesWhole();
    void dispatchesWhateverReceiver();
    void announcesEndOfReceivedLines();
    void tracesOnlyWhenAsked();
    void writesLines_data();
    void writesLines();
    void silentServerIsGivenUp();
    void droppedAfterVerdictBacksOff();

private:
    // Writes keyLines as the key file and returns a link that has not connected yet. The link is
    // given the path without ".key", which it adds itself.
    std::unique_ptr<Kavix> makeKavix(const QStringList &keyLines);
    // Returns the server's end of a new connection, before any challenge, or nullptr if none came.
    // The server owns the socket.
    QTcpSocket *acceptLink(Kavix &kavix);
    // Returns the server's end of a link that has reported ready(), or nullptr if a step failed.
    // The answer to the challenge has been read off, so what a case reads next was written after
    // the handshake.
    QTcpSocket *authenticate(Kavix &kavix);

    // Both are made afresh by init() and dropped by cleanup(), so no key file or connection passes
    // from one case to the next.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<QTcpServer> server;
};

// The link's developer traces are what several cases here check.
void TestKavix::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("plumvane.link.debug=true"));
}

void TestKavix::init()
{
    dir = std::make_unique<QTemporaryDir>();
    server = std::make_unique<QTcpServer>();
    // Port 0 lets the system pick a free port, which makeKavix() asks for with serverPort().
    QVERIFY(server->listen(QHostAddress::LocalHost, 0));
}

void TestKavix::cleanup()
{
    // The sockets handed out by acceptLink() are children of the server and are deleted with it.
    server.reset();
    dir.reset();
}

std::unique_ptr<Kavix> TestKavix::makeKavix(const QStringList &keyLines)
{
    QFile file(dir->filePath(QStringLiteral("Plumvane.key")));
    if (file.open(QIODevice::WriteOnly))
        file.write(keyLines.join(QLatin1Char('\n')).toUtf8());
    // Closing flushes the keys to disk before the link is made, which may then read them.
    file.close();
    return std::make_unique<Kavix>(
        QStringLiteral("127.0.0.1"), QString::number(server->serverPort()),
        dir->filePath(QStringLiteral("Plumvane")), QStringLiteral("Plumvane"));
}

QTcpSocket *TestKavix::acceptLink(Kavix &kavix)
{
    if (!kavix.connectToServer())
        return nullptr;
    // A connection that the event loop has already taken in is pending; waiting would then look
    // for a further one and time out.
    if (!server->hasPendingConnections() && !server->waitForNewConnection(5000))
        return nullptr;
    QTcpSocket *peer = server->nextPendingConnection();
    peer->setParent(server.get());
    return peer;
}

QTcpSocket *TestKavix::authenticate(Kavix &kavix)
{
    QSignalSpy ready(&kavix, &Kavix::ready);
    QTcpSocket *peer = acceptLink(kavix);
    if (!peer)
        return nullptr;
    // Any number will do as challenge here, since the answer is read but not checked.
    peer->write("1\n");
    if (!QTest::qWaitFor([peer] { return peer->canReadLine(); }, 5000))
        return nullptr;
    peer->readLine();
    peer->write("Ok:auth Plumvane\n");
    return ready.wait(5000) ? peer : nullptr;
}

void TestKavix::keyFor_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("challenge");
    QTest::addColumn<QString>("key");
    const QStringList three{"k1", "k2", "k3"};
    // The key is picked by the challenge modulo the number of keys: 7 % 3 is 1, the second key.
    QTest::newRow("3 keys, 7") << three << 7 << "k2";
    QTest::newRow("3 keys, 0") << three << 0 << "k1";
    QTest::newRow("3 keys, 5") << three << 5 << "k3";
    // A negative challenge counts back from the end: -1 and -7 both give 2 modulo 3, so the third
    // key. In C++ -1 % 3 is -1, which would be no index, and dropping the sign would give the
    // second key.
    QTest::newRow("3 keys, -1") << three << -1 << "k3";
    QTest::newRow("3 keys, -7") << three << -7 << "k3";
    // INT_MIN has no positive counterpart in an int, so it catches code that negates the
    // challenge. -2147483648 modulo 3 is 1, the second key.
    QTest::newRow("3 keys, INT_MIN") << three << std::numeric_limits<int>::min() << "k2";
    QTest::newRow("no keys, 5") << QStringList() << 5 << "";
}

void TestKavix::keyFor()
{
    QFETCH(QStringList, keys);
    QFETCH(int, challenge);
    QFETCH(QString, key);
    auto kavix = makeKavix(keys);
    // The test fails if this exact trace does not come, so it also pins the text: the number of
    // keys, then the challenge.
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable(QStringLiteral("keys %1 %2").arg(keys.size()).arg(challenge)));
    QCOMPARE(kavix->keyFor(challenge), key);
}

void TestKavix::keyFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("plain") << QByteArray("k1\nk2\n") << QStringList{"k1", "k2"};
    QTest::newRow("blank lines and surrounding blanks")
        << QByteArray("\n  k1  \n\n \t \n\tk2\r\n\nk3") << QStringList{"k1", "k2", "k3"};
    // A run of blanks inside a key, tabs included, shrinks to one space.
    QTest::newRow("inner blanks") << QByteArray("a  b \t c\n") << QStringList{"a b c"};
    QTest::newRow("only blanks") << QByteArray(" \n\n\t\n") << QStringList();
    // A null array, unlike one that is merely empty, tells keyFile() to create no file.
    QTest::newRow("missing file") << QByteArray() << QStringList();
}

void TestKavix::keyFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, keys);
    const QString base = dir->filePath(QStringLiteral("site"));
    if (!content.isNull()) {
        // The file object ends with this block, which writes its bytes out before the link below
        // is made.
        QFile file(base + QStringLiteral(".key"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    } else {
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("Cannot open [%1.key]").arg(base)));
    }
    const Kavix kavix(QStringLiteral("127.0.0.1"), QStringLiteral("6057"), base,
                      QStringLiteral("Plumvane"));
    QCOMPARE(kavix.keys(), keys);
    // Making a link must not open a connection; that is left to connectToServer().
    QVERIFY(!kavix.socket());
}

void TestKavix::portNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    QTest::newRow("6057") << "6057" << 6057;
    // 1 * 4096 + 7 * 256 + 10 * 16 + 9 is 6057. The digits may be in either case, but the row with
    // "0X" expects that prefix to be turned down.
    QTest::newRow("0x17A9") << "0x17A9" << 6057;
    QTest::newRow("0x17a9") << "0x17a9" << 6057;
    QTest::newRow("0X17A9") << "0X17A9" << 0;
    QTest::newRow("0x") << "0x" << 0;
    QTest::newRow("0xZZ") << "0xZZ" << 0;
    QTest::newRow("abc") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    // Too large for a 16-bit port. It must give 0 like the other bad texts, not the low bits of
    // the number.
    QTest::newRow("99999000000") << "99999000000" << 0;
}

void TestKavix::portNumber()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(int(kavixPortNumber(text)), port);
}

void TestKavix::answersChallenge_data()
{
    QTest::addColumn<QStringList>("keyLines");
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<QByteArray>("answer");
    const QStringList three{"kq-first-9d", "kq-second-4e", "kq-third-1a"};
    const QStringList five{"kf-0x", "kf-1x", "kf-2x", "kf-3x", "kf-4x"};
    QTest::newRow("7 with 3 keys")
        << three << QByteArray("7\n") << QByteArray("Plumvane kq-second-4e\n");
    // The blanks around the number do not count: 12 % 5 is 2, the third key.
    QTest::newRow("'  12  ' with 5 keys")
        << five << QByteArray("  12  \n") << QByteArray("Plumvane kf-2x\n");
    // Text that is no number is answered as if the challenge were 0.
    QTest::newRow("abc") << three << QByteArray("abc\n") << QByteArray("Plumvane kq-first-9d\n");
    // The carriage return is ignored, and -4 modulo 3 is 2, the third key.
    QTest::newRow("-4 with 3 keys")
        << three << QByteArray("-4\r\n") << QByteArray("Plumvane kq-third-1a\n");
    QTest::newRow("key with inner blanks") << QStringList{"  kb  inner\tpart "} << QByteArray("3\n")
                                           << QByteArray("Plumvane kb inner part\n");
    QTest::newRow("no keys") << QStringList() << QByteArray("3\n") << QByteArray("Plumvane \n");
}

void TestKavix::answersChallenge()
{
    QFETCH(QStringList, keyLines);
    QFETCH(QByteArray, challenge);
    QFETCH(QByteArray, answer);
    auto kavix = makeKavix(keyLines);
    QTcpSocket *peer = acceptLink(*kavix);
    QVERIFY(peer);

    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    peer->write(challenge);
    const bool answered = QTest::qWaitFor([peer] { return peer->canReadLine(); }, 5000);
    peer->write("Ok:auth Plumvane\n");
    // The spy can be made after the verdict is written, because the link reads it only when the
    // event loop runs in wait().
    QSignalSpy ready(kavix.get(), &Kavix::ready);
    const bool readied = ready.wait(5000);
    // The handler is put back before the first check, since a failing QVERIFY returns at once and
    // would leave it installed for the cases that follow.
    qInstallMessageHandler(previous);

    QVERIFY(answered);
    // Read only after ready(), so this also shows that the link wrote nothing besides its answer.
    QCOMPARE(peer->readAll(), answer);
    QVERIFY(readied);
    QCOMPARE(kavix->linkState(), Kavix::LinkReady);
    // Keys are secret: none may turn up in a message logged between the challenge and ready().
    for (const QString &key : kavix->keys())
        for (const QString &message : std::as_const(capturedMessages))
            QVERIFY2(!message.contains(key), qPrintable(message));
    kavix->disConnect();
}

void TestKavix::verdictBurstIsDiscarded()
{
    auto kavix = makeKavix({"k1"});
    QSignalSpy ready(kavix.get(), &Kavix::ready);
    QSignalSpy stat(kavix.get(), &Kavix::askStat);
    QTcpSocket *peer = acceptLink(*kavix);
    QVERIFY(peer);
    peer->write("5\n");
    QVERIFY(QTest::qWaitFor([peer] { return peer->canReadLine(); }, 5000));
    QCOMPARE(kavix->linkState(), Kavix::WaitVerdict);
    // One write, so that the request can arrive together with the verdict. What comes in the same
    // burst as the verdict is dropped and must not be dispatched.
    peer->write("Ok:auth Plumvane\nterm1>Plumvane Stat\n");
    QVERIFY(ready.wait(5000));
    QCOMPARE(stat.count(), 0);

    // The same request on its own is handled, so it was the timing and not the text that got the
    // first one dropped.
    peer->write("term1>Plumvane Stat\n");
    QVERIFY(stat.wait(5000));
    QCOMPARE(stat.count(), 1);
    QCOMPARE(stat.first().first().value<SMsg>().from, QStringLiteral("term1"));
    QCOMPARE(ready.count(), 1);
    kavix->disConnect();
}

void TestKavix::secondConnectKeepsConnection()
{
    auto kavix = makeKavix({"k1"});
    QTcpSocket *peer = acceptLink(*kavix);
    QVERIFY(peer);
    const QTcpSocket *first = kavix->socket();
    // A second call while a connection is open returns false and leaves the socket as it is. The
    // wait below makes sure that no other connection reaches the server.
    QVERIFY(!kavix->connectToServer());
    QCOMPARE(kavix->socket(), first);
    QVERIFY(!server->waitForNewConnection(200));

    // The first connection must still be usable, so it is taken through the whole handshake.
    QSignalSpy ready(kavix.get(), &Kavix::ready);
    peer->write("0\n");
    QVERIFY(QTest::qWaitFor([peer] { return peer->canReadLine(); }, 5000));
    peer->write("Ok:auth Plumvane\n");
    QVERIFY(ready.wait(5000));
    kavix->disConnect();
}

void TestKavix::dropsOverlongLinesWhole_data()
{
    // Each burst is written in pieces of at most the given size, read as they come.
    QTest::addColumn<QByteArrayList>("pieces");
    // The length of the parameters expected with AskSetPurge, or -1 if that signal must not come.
    QTest::addColumn<int>("purgeParamsSize");
    QTest::addColumn<int>("dropped");
    const QByteArray head("t>P SetPurge ");
    const QByteArray forged("vb1>Plumvane.5 @IsOn 5 0\n");
    // Makes a request of exactly size bytes, the 13 of head included and the line feed not.
    const auto padded = [&](int size) { return head + QByteArray(size - head.size(), 'x'); };
    // The longest line that passes: 4000 bytes with its line feed, which leaves 3999 - 13 = 3986
    // bytes of parameters.
    QTest::newRow("3999 bytes and a line feed")
        << QByteArrayList{padded(3999) + "\n"} << 3999 - head.size() << 0;
    QTest::newRow("4000 bytes and a line feed") << QByteArrayList{padded(4000) + "\n"} << -1 << 1;
    QTest::newRow("forged reply after 4000 bytes")
        << QByteArrayList{padded(4000) + forged} << -1 << 1;
    // The first piece is still within the limit, but it has no line feed, so the forged text
    // belongs to the same line and makes it 4024 bytes. Treating the second write as a new line
    // would let a false valve state through.
    QTest::newRow("forged reply after 3999 bytes, line feed in the next write")
        << QByteArrayList{padded(3999), forged} << -1 << 1;
    // 3 * 50000 + 54800 is 204800 bytes before the forged text. It is all one line, so it is
    // reported once, however many reads it takes.
    QTest::newRow("200 KiB in four writes, forged tail")
        << QByteArrayList{padded(50000), QByteArray(50000, 'y'), QByteArray(50000, 'z'),
                          QByteArray(54800, 'w') + forged}
        << -1 << 1;
    // Each long line is counted by itself, and the short one after them must get through with 20 -
    // 13 = 7 bytes of parameters.
    QTest::newRow("two long lines, then a short one")
        << QByteArrayList{padded(5000) + "\n" + padded(9000) + "\n" + padded(20) + "\n"}
        << 20 - head.size() << 2;
}

void TestKavix::dropsOverlongLinesWhole()
{
    QFETCH(QByteArrayList, pieces);
    QFETCH(int, purgeParamsSize);
    QFETCH(int, dropped);
    auto kavix = makeKavix({"k1"});
    QTcpSocket *peer = authenticate(*kavix);
    QVERIFY(peer);
    QSignalSpy purge(kavix.get(), &Kavix::AskSetPurge);
    QSignalSpy isOn(kavix.get(), &Kavix::AnsIsOn);
    QSignalSpy stat(kavix.get(), &Kavix::askStat);
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    for (const QByteArray &piece : std::as_const(pieces)) {
        peer->write(piece);
        QVERIFY(peer->waitForBytesWritten(5000));
        // Runs the event loop, so that the link can read this piece before the next is written.
        QTest::qWait(10);
    }
    // Lines are handled in order, so once this request is seen everything before it has been dealt
    // with, and a count of 0 below means that nothing will still come.
    peer->write("t>P Stat\n");
    const bool handled = stat.wait(5000);
    qInstallMessageHandler(previous);
    QVERIFY(handled);
    QCOMPARE(stat.count(), 1);
    QCOMPARE(stat.first().first().value<SMsg>().from, QStringLiteral("t"));
    QCOMPARE(isOn.count(), 0);
    QCOMPARE(purge.count(), purgeParamsSize < 0 ? 0 : 1);
    if (purgeParamsSize >= 0)
        QCOMPARE(purge.first().first().value<SMsg>().params.size(), purgeParamsSize);
    QCOMPARE(
        capturedMessages.filter(QStringLiteral("dropped a line longer than 4000 bytes")).size(),
        dropped);
    kavix->disConnect();
}

void TestKavix::dispatchesWhateverReceiver()
{
    auto kavix = makeKavix({"k1"});
    QTcpSocket *peer = authenticate(*kavix);
    QVERIFY(peer);
    QSignalSpy setGas(kavix.get(), &Kavix::AskSetNewGas);
    QSignalSpy stat(kavix.get(), &Kavix::askStat);
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // The first line is addressed to b and is dispatched all the same, as the link does not filter
    // by receiver. The next three cannot be parsed, and the last marks the end.
    peer->write("a>b SetGas Ar 1\nhello\na>b\n\nt>P Stat\n");
    const bool handled = stat.wait(5000);
    qInstallMessageHandler(previous);
    QVERIFY(handled);
    QCOMPARE(setGas.count(), 1);
    QCOMPARE(setGas.first().first().value<SMsg>().toNode, QStringLiteral("b"));
    // Unparsable lines leave no trace.
    QCOMPARE(capturedMessages, QStringList());
    kavix->disConnect();
}

// Lines that arrive together are dispatched, then linesHandled() follows the
// last of them. Their debug traces go out as they are made, in order.
void TestKavix::announcesEndOfReceivedLines()
{
    auto kavix = makeKavix({"k1"});
    QTcpSocket *peer = authenticate(*kavix);
    QVERIFY(peer);
    QStringList seen;
    const auto note = [&](const QString &what) {
        // Noting how many messages are out by now shows whether a trace was made at once or held
        // back until the end.
        seen << what + QStringLiteral(" (%1 traced)").arg(capturedMessages.size());
    };
    connect(kavix.get(), &Kavix::EvChangedValue, this, [&](const SMsg &msg) {
        note(QStringLiteral("event"));
        // Sending from inside the slot makes a trace while the remaining lines still wait to be
        // dispatched.
        kavix->sendEvent(QStringLiteral("7"), QStringLiteral("_ChangedValue ") + msg.params);
    });
    connect(kavix.get(), &Kavix::askStat, this, [&] {
        note(QStringLiteral("stat"));
        // An ordinary warning must take its place among the link's traces: after two of them and
        // before the third.
        qWarning("warned");
        note(QStringLiteral("warning"));
    });
    connect(kavix.get(), &Kavix::linesHandled, this, [&] { note(QStringLiteral("end")); });
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    // One write, so that the four lines can be read together and linesHandled() comes once, after
    // the fourth.
    peer->write("m.1>P _ChangedValue 1\nm.1>P _ChangedValue 2\nt>P Stat\nm.1>P _ChangedValue 3\n");
    const bool ended =
        QTest::qWaitFor([&] { return !seen.filter(QStringLiteral("end")).isEmpty(); }, 5000);
    qInstallMessageHandler(previous);
    QVERIFY(ended);
    QCOMPARE(seen, QStringList({"event (0 traced)", "event (1 traced)", "stat (2 traced)",
                                "warning (3 traced)", "event (3 traced)", "end (4 traced)"}));
    QCOMPARE(capturedMessages,
             QStringList({"sending event Plumvane.7>System _Ev_ChangedValue 1",
                          "sending event Plumvane.7>System _Ev_ChangedValue 2", "warned",
                          "sending event Plumvane.7>System _Ev_ChangedValue 3"}));
    kavix->disConnect();
}

// Off unless asked for: the event goes out without a trace, which is then
// not even made.
void TestKavix::tracesOnlyWhenAsked()
{
    auto kavix = makeKavix({"k1"});
    QTcpSocket *peer = authenticate(*kavix);
    QVERIFY(peer);
    QLoggingCategory::setFilterRules(QString());
    capturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
    kavix->sendEvent(QStringLiteral("7"), QStringLiteral("_ChangedValue 1"));
    // Switched on again here because initTestCase() runs only once and later cases expect the
    // traces.
    QLoggingCategory::setFilterRules(QStringLiteral("plumvane.link.debug=true"));
    kavix->sendEvent(QStringLiteral("7"), QStringLiteral("_ChangedValue 2"));
    qInstallMessageHandler(previous);
    QCOMPARE(capturedMessages, QStringList({"sending event Plumvane.7>System _Ev_ChangedValue 2"}));
    QVERIFY(QTest::qWaitFor([peer] { return peer->bytesAvailable() > 0; }, 5000));
    kavix->disConnect();
}

void TestKavix::writesLines_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("bytes");
    // Without parameters no blank is left before the line feed.
    QTest::newRow("send, empty params")
        << "send" << QStringList{"3", "vb1", "IsOn 2", ""} << QByteArray("Plumvane.3>vb1 IsOn 2\n");
    QTest::newRow("send, params") << "send" << QStringList{"3", "vb1", "IsOn 2", "7"}
                                  << QByteArray("Plumvane.3>vb1 IsOn 2 7\n");
    // send() keeps the dot after the name when the sub is empty, whereas an event leaves it out,
    // as a row below shows.
    QTest::newRow("send, empty sub") << "send" << QStringList{"", "System", "flgon vb1", ""}
                                     << QByteArray("Plumvane.>System flgon vb1\n");
    // Lines go out as Latin-1: U+00E9 becomes the single byte E9, and U+6E29, which has no place
    // there, becomes a question mark.
    QTest::newRow("send, outside Latin-1") << "send" << QStringList{"1", "x", "Say", "\u6e29\u00e9"}
                                           << QByteArray("Plumvane.1>x Say ?\xe9\n");
    QTest::newRow("event, empty sub") << "event" << QStringList{"", "NewStat Valve 1"}
                                      << QByteArray("Plumvane>System _EvNewStat Valve 1\n");
    QTest::newRow("event, sub") << "event" << QStringList{"7", "_ChangedValue 12.5"}
                                << QByteArray("Plumvane.7>System _Ev_ChangedValue 12.5\n");
    // A reply swaps the two ends of the request: it goes out under the name that was addressed,
    // here with its sub 3, to the one who asked.
    QTest::newRow("reply") << "reply" << QStringList{"x.y>Plumvane.3 Stat", "@Stat V1:open"}
                           << QByteArray("Plumvane.3>x.y @Stat V1:open\n");
    QTest::newRow("reply to whole sender")
        << "reply" << QStringList{"a.b.c>Plumvane SetGas Ar 1", "Ok: 1"}
        << QByteArray("Plumvane>a.b.c Ok: 1\n");
}

void TestKavix::writesLines()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, bytes);
    auto kavix = makeKavix({"k1"});
    QTcpSocket *peer = authenticate(*kavix);
    QVERIFY(peer);
    if (operation == QLatin1String("send")) {
        QVERIFY(kavix->send(arguments[0], arguments[1], arguments[2], arguments[3]));
    } else if (operation == QLatin1String("event")) {
        // Must be set before the event is sent. The expected trace is the line itself without its
        // line feed.
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("sending event ") +
                                                    QString::fromLatin1(bytes.chopped(1))));
        kavix->sendEvent(arguments[0], arguments[1]);
    } else {
        SMsg request;
        request.parse(arguments[0]);
        kavix->reply(request, arguments[1]);
    }
    // A marker line after it: what comes before the marker is all it wrote.
    const QByteArray marker("Plumvane.0>end Mark\n");
    QVERIFY(
        kavix->send(QStringLiteral("0"), QStringLiteral("end"), QStringLiteral("Mark"), QString()));
    QByteArray received;
    QVERIFY(QTest::qWaitFor(
        [&] {
            // The bytes may come in several reads, so they are gathered until the marker is
            // complete.
            received += peer->readAll();
            return received.endsWith(marker);
        },
        5000));
    QCOMPARE(received.chopped(marker.size()), bytes);
    kavix->disConnect();
}

// A server that takes the connection and says nothing holds no one for good:
// the attempt ends and the next one follows.
void TestKavix::silentServerIsGivenUp()
{
    auto kavix = makeKavix({"k1"});
    kavix->setHandshakeLimit(100);
    kavix->setReconnectLimit(0.1);
    QSignalSpy ended(kavix.get(), &Kavix::disconnected);
    QVERIFY(kavix->connectToServer());
    // The first end comes from the handshake limit, as the server never writes. The second,
    // further down, can only come from an attempt the link made by itself.
    QVERIFY(ended.wait(5000));
    QVERIFY(kavix->retryInterval() > 0);
    QVERIFY(!kavix->isLinked());
    QVERIFY(ended.wait(5000));
    int accepted = 0;
    // The connections were left queued in the server until now. There may be more than two, as the
    // link goes on trying in the meantime.
    while (QTcpSocket *peer = server->nextPendingConnection()) {
        ++accepted;
        peer->deleteLater();
    }
    QVERIFY(accepted >= 2);
    kavix->disConnect();
}

// A server that gives its verdict and drops the link at once (as for a
// refused key) is not tried every second: the back-off goes on growing.
void TestKavix::droppedAfterVerdictBacksOff()
{
    connect(server.get(), &QTcpServer::newConnection, this, [this] {
        QTcpSocket *peer = server->nextPendingConnection();
        peer->write("7\n");
        // The answer is read and ignored, so each attempt is refused whatever key it carries.
        // disconnectFromHost() still sends the verdict before it closes.
        connect(peer, &QTcpSocket::readyRead, peer, [peer] {
            peer->readAll();
            peer->write("Er: wrong key\n");
            peer->disconnectFromHost();
        });
    });
    auto kavix = makeKavix({"k1"});
    kavix->setReconnectLimit(2.5);
    QSignalSpy linked(kavix.get(), &Kavix::ready);
    QSignalSpy ended(kavix.get(), &Kavix::disconnected);
    QVERIFY(kavix->connectToServer());
    QList<int> waits;
    for (int attempt = 0; attempt < 2; ++attempt) {
        QVERIFY(ended.wait(5000));
        waits << kavix->retryInterval();
    }
    // ready() comes even for a verdict that refuses the key, so it cannot be taken as a sign that
    // the link will last. If it reset the back-off, both waits would be 1000; instead the second
    // doubles to 2000, still below the limit of 2500.
    QCOMPARE(linked.size(), 2);
    QCOMPARE(waits, QList<int>({1000, 2000}));
    kavix->disConnect();
}

QTEST_GUILESS_MAIN(TestKavix)
#include "tst_kavix.moc"
