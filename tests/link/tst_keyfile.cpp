/*
 * Checks readKeyFile() on a small key file, a missing one and several paths that are not regular
 * files, all but /dev/zero itself set up in a temporary directory.
 */
#include <QtTest>

#include <sys/stat.h>

#include "link/keyfile.h"

// Key files are read whole, and only when they are regular files.
class TestKeyFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsKeys();
    void onlyRegularFiles_data();
    void onlyRegularFiles();

private:
    QTemporaryDir dir;
};

void TestKeyFile::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(::mkfifo(QFile::encodeName(dir.filePath("fifo.key")).constData(), 0600) == 0);
    QVERIFY(QFile::link("/dev/zero", dir.filePath("zero.key")));
    QVERIFY(QDir(dir.path()).mkdir("folder.key"));
    QFile keys(dir.filePath("node.key"));
    QVERIFY(keys.open(QIODevice::WriteOnly));
    // Covers trimming and blank lines: the result must be "first key" and "second", with the inner
    // space kept. The data is flushed when keys goes out of scope.
    keys.write("  first key \n\n\tsecond\n");
}

void TestKeyFile::readsKeys()
{
    bool ok = false;
    QCOMPARE(readKeyFile(dir.filePath("node.key"), &ok), QStringList({"first key", "second"}));
    QVERIFY(ok);
    // ok is still true from the read above, so the call itself has to clear it.
    QVERIFY(readKeyFile(dir.filePath("missing.key"), &ok).isEmpty());
    QVERIFY(!ok);
}

void TestKeyFile::onlyRegularFiles_data()
{
    QTest::addColumn<QString>("name");
    // Without the check a FIFO waits for a writer for ever.
    QTest::newRow("FIFO") << "fifo.key";
    QTest::newRow("symbolic link to /dev/zero") << "zero.key";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("directory") << "folder.key";
}

void TestKeyFile::onlyRegularFiles()
{
    QFETCH(QString, name);
    const QString path = name.startsWith('/') ? name : dir.filePath(name);
    // The row also fails if this message is not printed.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Key file is not a regular file : " + path));
    bool ok = true;
    QVERIFY(readKeyFile(path, &ok).isEmpty());
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(TestKeyFile)
#include "tst_keyfile.moc"
