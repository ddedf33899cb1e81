// A Japanese panel without a font for its characters would be boxes: the
// panel starts in English and says why.
#include <QtTest>

#include <QFontDatabase>
#include <QProcess>

#include "plantconfig.h"
#include "window/glyphcheck.h"

namespace {

// The system's fonts, less every font that covers Japanese.
const char hidingJapanese[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont>
    <pattern><patelt name="lang"><string>ja</string></patelt></pattern>
  </rejectfont></selectfont>
</fontconfig>
)";

// Must match the panel's own message byte for byte, since the test searches log.log for it.
const char fallbackLine[] =
    "No installed font has the Japanese characters: the panel is shown in English";

} // namespace

// The first test asks GlyphCheck within this process, with the fonts it has; the second starts the
// panel as a process of its own, so that it can be given other fonts.
class TestFontFallback : public QObject
{
    Q_OBJECT

private slots:
    void glyphsOfInstalledFonts();
    void withoutJapaneseFontsTheStartIsEnglish();
};

void TestFontFallback::glyphsOfInstalledFonts()
{
    const QFont font = QApplication::font();
    // The line break has no visible glyph, yet it must not make the answer false.
    QVERIFY(GlyphCheck::canShow(QStringLiteral("Stop All\n"), font));
    // A private-use character no font here draws.
    QVERIFY(!GlyphCheck::canShow(QString(QChar(0xE000)), font));
    // Skipping only here keeps the two checks above in force on a system without Japanese fonts.
    if (QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        QSKIP("no Japanese font installed");
    QVERIFY(GlyphCheck::canShow(QStringLiteral("全体停止"), font));
}

void TestFontFallback::withoutJapaneseFontsTheStartIsEnglish()
{
    QTemporaryDir dir;
    QFile fonts(dir.filePath("fonts.conf"));
    QVERIFY(fonts.open(QIODevice::WriteOnly));
    fonts.write(hidingJapanese);
    fonts.close();
    QFile plant(dir.filePath("plant.cfg"));
    QVERIFY(plant.open(QIODevice::WriteOnly));
    plant.write(noServerLines().toUtf8());
    plant.close();

    QProcess panel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Fontconfig reads this variable in the panel's process alone; the fonts of the test itself
    // stay as they are.
    environment.insert("FONTCONFIG_FILE", fonts.fileName());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    panel.setProcessEnvironment(environment);
    // The plant file is passed by its bare name and the log is looked for in this directory, so
    // the panel has to run in it.
    panel.setWorkingDirectory(dir.path());
    panel.start(PLUMVANE_BINARY_DIR "/Plumvane", {"-c", "plant.cfg"});
    QVERIFY(panel.waitForStarted());
    // Opens the log afresh on each poll and gives false for as long as the file does not exist.
    const auto logged = [&dir] {
        QFile log(dir.filePath("log.log"));
        return log.open(QIODevice::ReadOnly) && log.readAll().contains(fallbackLine);
    };
    QTRY_VERIFY_WITH_TIMEOUT(logged(), 10000);
    panel.kill();
    // Waits for the process to end before the temporary directory is removed on return.
    panel.waitForFinished();
}

QTEST_MAIN(TestFontFallback)
#include "tst_fontfallback.moc"
