/*
 * Runs the chooser's real modal dialogs and answers them from a timer. choose() doesn't return
 * until its dialogs are done, so answer() has to be called before it, with one step for each
 * dialog expected. The steps are made by click(), pickFile() and cancelFile(). The timer also
 * notes the text of the last message box in shownText, and sets stuck when a dialog won't go away,
 * which the tests check once choose() returns.
 */
#include <QtTest>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/configchooser.h"

// The launcher's question, answered as an operator would, one dialog after
// the other.
class TestConfigChooser : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row. A timer left running would close the next row's dialogs, as it has
    // no steps left. The QPointer is null if the timer is already gone, and deleting null does
    // nothing.
    void cleanup();
    void choice_data();
    void choice();
    void namesTheFilesLookedFor();

private:
    // Each step answers the next modal dialog that comes up.
    using Step = std::function<void(QWidget *)>;
    void answer(QList<Step> steps);
    static Step click(const QString &button);
    static Step pickFile(const QString &path);
    static Step cancelFile();
    QTemporaryDir dir;
    QString shownText;
    QPointer<QTimer> answering;
    bool stuck = false;
};

void TestConfigChooser::cleanup()
{
    delete answering;
    stuck = false;
}

void TestConfigChooser::answer(QList<Step> steps)
{
    auto *timer = new QTimer(this);
    answering = timer;
    // Held by shared pointers because the lambda copies what it captures: this way the list, the
    // last dialog and the count carry over from tick to tick.
    auto remaining = std::make_shared<QList<Step>>(std::move(steps));
    // A QPointer turns null when its dialog is deleted, so a new dialog at the same address isn't
    // taken for the one already answered.
    auto last = std::make_shared<QPointer<QWidget>>();
    auto ticks = std::make_shared<int>(0);
    connect(timer, &QTimer::timeout, timer, [=] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        // The dialog has had its answer and is still closing; a second answer would use up the
        // step meant for the next one. At 20 ms a tick, 500 ticks are about 10 seconds.
        if (modal == *last) {
            // A dialog that did not go after its answer fails the test, not hangs it.
            if (++*ticks == 500) {
                stuck = true;
                modal->close();
            }
            return;
        }
        *last = modal;
        *ticks = 0;
        if (auto *box = qobject_cast<QMessageBox *>(modal))
            shownText = box->text();
        // A dialog nobody expected ends the question.
        if (remaining->isEmpty())
            modal->close();
        else
            remaining->takeFirst()(modal);
    });
    timer->start(20);
}

TestConfigChooser::Step TestConfigChooser::click(const QString &button)
{
    return [button](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Closed before the check fails: the failed check only leaves this lambda, and choose()
        // would go on waiting in the open dialog.
        if (!box)
            modal->close();
        QVERIFY(box);
        for (QAbstractButton *b : box->buttons()) {
            // The Cancel button is also found by its role, as its label may differ with platform
            // and language.
            if (b->text() == button ||
                (button == "Cancel" && box->buttonRole(b) == QMessageBox::RejectRole)) {
                b->click();
                return;
            }
        }
        box->close();
        QFAIL(qPrintable("no button " + button));
    };
}

TestConfigChooser::Step TestConfigChooser::pickFile(const QString &path)
{
    // Typed as a whole path, as the dialog's own list may still be loading.
    return [path](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // The name Qt gives the edit in its own file dialog; a dialog without it fails the test.
        auto *name = dialog ? dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
        if (!name)
            modal->close();
        QVERIFY(name);
        name->setText(path);
        // accept() is protected in QFileDialog, so it is called by name.
        QMetaObject::invokeMethod(dialog, "accept");
    };
}

TestConfigChooser::Step TestConfigChooser::cancelFile()
{
    return [](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            modal->close();
        QVERIFY(dialog);
        dialog->reject();
    };
}

// Each answer is the label of a button, except the one after "Open Configuration File...": that is
// the name of the file to pick, or empty to cancel the file dialog. An expected "" means that
// nothing was chosen.
void TestConfigChooser::choice_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("expected");

    QTest::newRow("demo") << QStringList{"Run the Demo"} << "demo";
    QTest::newRow("cancel") << QStringList{"Cancel"} << "";
    QTest::newRow("open a file") << QStringList{"Open Configuration File...", "plant.cfg"}
                                 << "plant.cfg";
    // Cancelling the file dialog leads back to the question, so a third answer is needed.
    QTest::newRow("file dialog cancelled, then demo")
        << QStringList{"Open Configuration File...", "", "Run the Demo"} << "demo";
    QTest::newRow("file dialog cancelled, then cancel")
        << QStringList{"Open Configuration File...", "", "Cancel"} << "";
}

void TestConfigChooser::choice()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, expected);

    const QString plant = dir.filePath("plant.cfg");
    // An empty file is enough: the path picked has to exist, but its contents are not read here.
    QFile file(plant);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QList<Step> steps;
    bool fileNext = false;
    // "Open Configuration File...", "", "Cancel" becomes a click, a cancelled file dialog and
    // another click.
    for (const QString &a : answers) {
        if (fileNext)
            steps << (a.isEmpty() ? cancelFile() : pickFile(dir.filePath(a)));
        else
            steps << click(a);
        fileNext = a == "Open Configuration File...";
    }
    answer(steps);
    const QString choice = ConfigChooser({"a.cfg"}).choose();
    QVERIFY(!stuck);
    // A file comes back as an absolute path; "demo" and the empty string are compared as they are.
    QCOMPARE(choice, expected.endsWith(".cfg") ? QFileInfo(plant).absoluteFilePath() : expected);
}

void TestConfigChooser::namesTheFilesLookedFor()
{
    answer({click("Cancel")});
    ConfigChooser({"/home/op/.config/plumvane/Plumvane.cfg", "/etc/plumvane/Plumvane.cfg"})
        .choose();
    QVERIFY(!stuck);
    // The paths have to appear one to a line, in the order given.
    QVERIFY2(
        shownText.contains("/home/op/.config/plumvane/Plumvane.cfg\n/etc/plumvane/Plumvane.cfg"),
        qPrintable(shownText));
}

QTEST_MAIN(TestConfigChooser)
#include "tst_configchooser.moc"
