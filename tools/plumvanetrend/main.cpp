/*
 * Turns one data log into a CSV file, a PNG picture, or both in that order. Options are checked in
 * main, except the times of day, which need the log's date and are parsed while drawing. The CSV
 * path reads the log through a reader of its own, and the picture path loads it again into memory,
 * so neither depends on the other's state. A CSV that fails ends the run before the picture.
 * Messages go to stderr, and the functions that do the work return the exit status.
 */
#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTime>

#include "app/startup.h"
#include "trend/datalogreader.h"
#include "trend/trendcsv.h"
#include "trend/trendlog.h"
#include "trend/trendview.h"

namespace {

// Bad input: a missing, unreadable or unusable log, or a wrong option.
constexpr int inputError = 2;
constexpr int outputError = 1;

// Set in main before the application object exists; dropPlatformChatter passes on through it
// whatever it does not drop.
QtMessageHandler previousHandler = nullptr;

// Hands the status back so that callers can report and return in one statement.
int fail(int status, const QString &text)
{
    std::fprintf(stderr, "plumvane-trend: %s\n", qPrintable(text));
    return status;
}

void reportSkipped(qint64 skipped)
{
    if (skipped > 0)
        std::fprintf(stderr, "plumvane-trend: %lld line(s) skipped: not data lines\n",
                     static_cast<long long>(skipped));
}

bool parseSize(const QString &text, QSize *size)
{
    // At most five digits each, so toInt cannot overflow; the range is checked below.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    *size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
    // Both limits are inclusive: 200x150 and 16384x16384 pass, 199x150 does not. `size` is already
    // overwritten when this fails, so a caller must not go on with it.
    return size->width() >= 200 && size->height() >= 150 && size->width() <= 16384 &&
           size->height() <= 16384;
}

bool parseClock(const QString &text, QTime *time)
{
    *time = QTime::fromString(text, QStringLiteral("HH:mm"));
    return time->isValid();
}

int writeCsv(const QString &logPath, const QString &csvPath)
{
    DataLogReader reader;
    // The log is opened before the output, so that an unreadable log does not truncate an existing
    // CSV file.
    if (!reader.open(logPath))
        return fail(inputError, reader.errorText());
    QFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(outputError,
                    QStringLiteral("cannot write %1: %2").arg(csvPath, out.errorString()));
    QString error;
    const bool written = TrendCsv::write(reader, out, &error);
    out.close();
    // Reported whether or not the writing succeeded, and only now, after the reader has gone
    // through the log.
    reportSkipped(reader.skippedLines());
    // An error text in the reader means the log failed; without one the fault lies with the
    // output.
    if (!written)
        return fail(reader.errorText().isEmpty() ? outputError : inputError, error);
    return 0;
}

struct Picture
{
    QString logPath;
    QString pngPath;
    QSize size{1600, 900};
    QString from;
    QString to;
    QString unit;
};

int drawPicture(const Picture &picture, bool reportSkips)
{
    TrendLog log;
    // Gives up only when nothing was read. A load that failed after some data lines is still
    // drawn.
    if (!log.load(picture.logPath) && log.dataLines == 0)
        return fail(inputError, log.errorText);
    // Called for its message alone: the status is dropped, and a partly read log can still end
    // with 0.
    if (!log.errorText.isEmpty())
        fail(inputError, log.errorText);
    if (reportSkips)
        reportSkipped(log.skippedLines);
    // Times of day fall on the log's day.
    const QDate day = log.dataLines > 0 ? QDateTime::fromMSecsSinceEpoch(log.firstMsecs).date()
                                        : QFileInfo(picture.logPath).lastModified().date();
    // Without data lines the picture covers 24 hours from midnight of the day the log file was
    // last modified.
    qint64 from =
        log.dataLines > 0 ? log.firstMsecs : QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
    qint64 to = log.dataLines > 0 ? log.lastMsecs : from + 24 * 3600 * 1000LL;
    QTime clock;
    if (!picture.from.isEmpty()) {
        if (!parseClock(picture.from, &clock))
            return fail(inputError, QStringLiteral("--from wants HH:MM, not %1").arg(picture.from));
        // The time replaces only this end of the range; the other keeps the log's own time unless
        // its option is given too.
        from = QDateTime(day, clock).toMSecsSinceEpoch();
    }
    if (!picture.to.isEmpty()) {
        if (!parseClock(picture.to, &clock))
            return fail(inputError, QStringLiteral("--to wants HH:MM, not %1").arg(picture.to));
        to = QDateTime(day, clock).toMSecsSinceEpoch();
    }
    // The range must not be empty or reversed: --from 10:00 with --to 09:00 draws 10:00 to 10:01.
    // A log whose first and last times are equal also gets one minute.
    if (to <= from)
        to = from + 60 * 1000;
    TrendView view;
    view.setTitle(log.title());
    view.setFlowUnit(picture.unit);
    // Takes the log's last time, not `to`, which may lie before or after the end of the data.
    view.setData(log.flows + log.sensors, {}, log.valves, log.lastMsecs);
    view.setRange(from, to);
    const QImage image = view.image(picture.size);
    // The format is named, so the file is a PNG whatever its name ends in.
    if (!image.save(picture.pngPath, "PNG"))
        return fail(outputError, QStringLiteral("cannot write %1").arg(picture.pngPath));
    return 0;
}

// The offscreen platform says so for every window it shows; nothing is amiss.
void dropPlatformChatter(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    previousHandler(type, context, text);
}

} // namespace

int main(int argc, char *argv[])
{
    // The picture is drawn offscreen, with or without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Installed before the application object is built, so that messages from its start pass
    // through the filter as well.
    previousHandler = qInstallMessageHandler(dropPlatformChatter);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("plumvane-trend"));
    QApplication::setApplicationVersion(programVersion());

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Draws a Plumvane data log as a trend picture (controllers' flows as lines,\n"
        "valves as open/closed strips), or writes it as comma-separated values with\n"
        "a header \"time,unix_seconds,NAME,...\" that spreadsheets read as they are."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption pngOption(QStringList{QStringLiteral("o"), QStringLiteral("output")},
                                       QStringLiteral("Write the picture to OUT.png."),
                                       QStringLiteral("OUT.png"));
    const QCommandLineOption csvOption(QStringLiteral("csv"),
                                       QStringLiteral("Write the log as CSV to OUT.csv."),
                                       QStringLiteral("OUT.csv"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Picture size (1600x900)."),
                                        QStringLiteral("WxH"), QStringLiteral("1600x900"));
    const QCommandLineOption fromOption(QStringLiteral("from"),
                                        QStringLiteral("Start at this time of the log's day."),
                                        QStringLiteral("HH:MM"));
    const QCommandLineOption toOption(QStringLiteral("to"),
                                      QStringLiteral("End at this time of the log's day."),
                                      QStringLiteral("HH:MM"));
    const QCommandLineOption unitOption(QStringLiteral("unit"),
                                        QStringLiteral("Unit of the flows (sccm)."),
                                        QStringLiteral("UNIT"), QStringLiteral("sccm"));
    parser.addOptions({pngOption, csvOption, sizeOption, fromOption, toOption, unitOption});
    parser.addPositionalArgument(QStringLiteral("LOG"),
                                 QStringLiteral("A data log (NODE-yyyyMMdd.log)."));
    // parse() leaves errors to the caller, where process() would exit by itself with status 1; a
    // wrong option thus ends with inputError and this program's prefix. In return, help and
    // version have to be handled by hand.
    if (!parser.parse(QApplication::arguments()))
        return fail(inputError, parser.errorText());
    // Comes before the argument checks, so that --help works without a log. showHelp and
    // showVersion end the program and do not return.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList logs = parser.positionalArguments();
    if (logs.size() != 1)
        return fail(inputError, QStringLiteral("give one data log (see --help)"));
    if (!parser.isSet(pngOption) && !parser.isSet(csvOption))
        return fail(inputError, QStringLiteral("give -o OUT.png or --csv OUT.csv (see --help)"));

    Picture picture;
    picture.logPath = logs.constFirst();
    // Checked for a CSV alone too, so a wrong --size fails before any file is written. Without the
    // option the default 1600x900 is parsed here.
    if (!parseSize(parser.value(sizeOption), &picture.size))
        return fail(inputError, QStringLiteral("--size wants WxH, from 200x150 up, not %1")
                                    .arg(parser.value(sizeOption)));
    picture.from = parser.value(fromOption);
    picture.to = parser.value(toOption);
    picture.unit = parser.value(unitOption);
    if (parser.isSet(csvOption)) {
        const int status = writeCsv(picture.logPath, parser.value(csvOption));
        // Goes on to the picture only when the CSV succeeded and a picture was asked for.
        if (status != 0 || !parser.isSet(pngOption))
            return status;
    }
    picture.pngPath = parser.value(pngOption);
    // writeCsv has already reported the skipped lines of this log, so the picture reports them
    // only when no CSV was written.
    return drawPicture(picture, !parser.isSet(csvOption));
}
