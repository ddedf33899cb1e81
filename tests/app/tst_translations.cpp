// Every text the program passes through translation has its Japanese entry,
// in the context that asks for it, except those the interface keeps in
// English on purpose. The translation source is compared with what lupdate
// finds in the sources today.
#include <QtTest>

#include <QProcess>
#include <QXmlStreamReader>

namespace {

struct Entry
{
    QString context;
    QString source;
    bool finished = false;
};

QList<Entry> readTs(const QString &path)
{
    QList<Entry> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    QXmlStreamReader xml(&file);
    QString context;
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            entries.append({context, QString(), false});
        } else if (xml.name() == QLatin1String("source")) {
            entries.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool unfinished = xml.attributes().hasAttribute(QLatin1String("type"));
            entries.last().finished = !unfinished && !xml.readElementText().isEmpty();
        }
    }
    return entries;
}

QString key(const Entry &e)
{
    return e.context + QLatin1String(" | ") + e.source;
}

// Shown as written in both languages.
const QStringList keptInEnglish{
    "MainWindow | Controll Time To Open Close",
    "MainWindow | Valves:",
    "aValve | ---",
    "aValve | A condition '%2' is not fulfilled.  ",
    "aValve | %1:%2",
    "QObject |  and ",
    "MFCC | 1",
    "Kavix | %1 %2\n",
    "Kavix | Cannot open [%1.key]",
};

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasItsEntry();
};

void TestTranslations::everyTextHasItsEntry()
{
    QTemporaryDir dir;
    const QString source = QStringLiteral(PLUMVANE_SOURCE_DIR "/translations/Plumvane_ja_JP.ts");
    const QString updated = dir.filePath(QStringLiteral("updated.ts"));
    QVERIFY(QFile::copy(source, updated));
    QProcess lupdate;
    lupdate.start(QStringLiteral(LUPDATE_PATH), {"-silent", "-no-obsolete", "-locations", "none",
                                                 PLUMVANE_SOURCE_DIR "/src", "-ts", updated});
    QVERIFY(lupdate.waitForFinished(60000));
    QCOMPARE(lupdate.exitCode(), 0);

    QStringList inUse;
    QStringList missing;
    for (const Entry &e : readTs(updated)) {
        inUse << key(e);
        if (!e.finished && !keptInEnglish.contains(key(e)))
            missing << key(e);
    }
    // An entry no text asks for: a text that went, or an entry in the wrong context.
    QStringList unused;
    for (const Entry &e : readTs(source)) {
        if (!inUse.contains(key(e)))
            unused << key(e);
    }
    QVERIFY2(missing.isEmpty(), qPrintable("no Japanese for: " + missing.join("; ")));
    QVERIFY2(unused.isEmpty(), qPrintable("entries no text uses: " + unused.join("; ")));
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
