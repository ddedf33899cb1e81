#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QStatusBar>
#include <QStatusBar>
#include <QTranslator>

#include "access/accesscontrol.h"
#include "alarms/alarmhistory.h"
#include "alarms/alarmrecorder.h"
#include "alarms/alarmshelf.h"
#include "alarms/outofservicelist.h"
#include "alarms/views/alarmmenu.h"
#include "app/configchooser.h"
#include "app/logmessage.h"
#include "app/messagelog.h"
#include "app/startup.h"
#include "bus/busbridge.h"
#include "bus/plant/plantbusfeed.h"
#include "bus/ui/busstatuslabel.h"
#include "config/config.h"
#include "plant/device.h"
#include "plant/plant.h"
#include "procedures/sequencecheckcommand.h"
#include "sensors/panel/sensorsatpanel.h"
#include "window/alarmdisplay.h"
#include "window/alarmmodel.h"
#include "window/body.h"
#include "window/glyphcheck.h"
#include "window/panelaccess.h"

namespace {

AlarmHistory::Options alarmHistoryOptions()
{
    AlarmHistory::Options options;
    bool ok = false;
    const int days = config.value(QStringLiteral("ALARM_HISTORY_DAYS"), QString()).toInt(&ok);
    if (ok && days > 0)
        options.keepDays = days;
    return options;
}

// The history keeps the steps of the list, the shelf and the out-of-service
// list; the list shows what stood at the last end.
void recordAlarms(Body &body, AlarmHistory &history)
{
    AlarmModel *alarms = body.alarmList();
    QObject::connect(alarms->shelf(), &AlarmShelf::transition, &history, &AlarmHistory::record);
    QObject::connect(alarms->outOfServiceList(), &OutOfServiceList::transition, &history,
                     &AlarmHistory::record);
    QObject::connect(&history, &AlarmHistory::unavailable, &body, [&body](const QString &why) {
        body.showStatusMessage(AlarmHistory::unavailableText(why));
    });
    body.alarmMarking()->setHistory(&history);
    history.open();
    alarms->restore(history.listedAtStart());
}

// The bridge to the site's broker when the configuration asks for one; the
// panel runs the same without it, and with a bad setting too.
void startBus(Body &body)
{
    QString message;
    const QString node = config.value(QStringLiteral("NAME_ON_KAVIX"), QStringLiteral("Plumvane"));
    BusBridge *bridge = BusBridge::startFromConfig(
        [](const QString &key, const QString &defaultValue) {
            return config.value(key, defaultValue);
        },
        node, &body, &message);
    if (!message.isEmpty())
        logMessage(message);
    if (!bridge)
        return;
    QObject::connect(bridge, &BusBridge::logLine, &body,
                     [](const QString &line) { logMessage(line); });
    QObject::connect(bridge, &BusBridge::journalLine, &body,
                     [](const QString &line) { logMessage(line); });
    const QString flowUnit =
        config.value(QStringLiteral("MQTT_FLOW_UNIT"), QStringLiteral("sccm")).trimmed();
    auto *feed = new PlantBusFeed(
        body.plantModel(), bridge, flowUnit,
        [&body](int device) {
            const Device *found = body.plantModel()->device(device);
            return found ? found->nowGasText() : QString();
        },
        bridge);
    feed->followMessageLog(&messageLog());
    feed->publishAll();
    // A command from the bus goes the way of a Kavix request at its channel.
    bridge->setCommandHandler([&body](const BusCommand &c) {
        const QStringList answers = body.plantModel()->requests()->answer(
            PlantRequest::make(c.channel, c.cmd, c.params, QStringLiteral("mqtt:") + c.by));
        return answers.isEmpty() ? QStringLiteral("Er:no device at channel [%1]").arg(c.channel)
                                 : answers.first();
    });
    // Right of the alarm summary, the bar's first field: beside the link state.
    body.statusBar()->insertPermanentWidget(1, new BusStatusLabel(bridge));
}

// The texts of the window's frame, as the translation gives them.
bool japaneseReadable(const QTranslator &translator)
{
    QString sample;
    for (const char *text : {"Stop All", "Valve Settings", "Help"})
        sample += translator.translate("MainWindow", text);
    return GlyphCheck::canShow(sample, QApplication::font());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setApplicationVersion(programVersion());
    // Answered before any window exists, so they work without a display.
    if (sequenceCheckRequested(argumentList(argc, argv)))
        return checkSequenceCommand(argc, argv);
    const StartupRequest request = startupRequest(argumentList(argc, argv));
    if (request == StartupRequest::ChooseConfig)
        return ConfigChooser::run(argc, argv);
    if (request != StartupRequest::RunPanel)
        return answerStartupRequest(request, argc, argv);

    QApplication application(argc, argv);
    // The installed desktop entry and icon, so that desktops match the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.plumvane.Plumvane"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("plumvane")));
    config.parseCommandLine(argc, argv);
    const QString path = configFilePath(config, QCoreApplication::applicationDirPath());
    configFileUse() = {path, configFileNamed(config), config.readFile(path)};
    applyMessageLogSettings(config);

    const bool japanese = japaneseRequested(argumentList(argc, argv));
    QTranslator translator;
    const bool translated = japanese && translator.load(QStringLiteral(":Plumvane_ja_JP"),
                                                        QCoreApplication::applicationDirPath());
    // Without a font that has its characters, a Japanese panel is unreadable.
    const bool unreadable = translated && !japaneseReadable(translator);
    // Qt's own texts (standard buttons, a field's context menu) come from
    // Debian's Qt translations when they are installed; ours are asked first.
    QTranslator qtTranslator;
    if (japanese && !unreadable &&
        qtTranslator.load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslator);
    if (translated && !unreadable)
        QCoreApplication::installTranslator(&translator);

    // A panel that would let anyone act, with users meant to be required, must not start.
    AccessControl access;
    QString accessError;
    if (!PanelAccess::start(config, &access, &accessError)) {
        logMessage(accessError);
        qCritical().noquote() << accessError;
        // Started from the desktop nobody reads the terminal; a headless start has no one to click.
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QMessageBox::critical(nullptr, QStringLiteral("Plumvane"), accessError);
        return 1;
    }

    Body body(&access);
    if (unreadable) {
        // In English: the reason must be readable too.
        const QString why = QStringLiteral(
            "No installed font has the Japanese characters: the panel is shown in English");
        body.showStatusMessage(why);
    }
    AlarmHistory alarmHistory(alarmHistoryOptions());
    AlarmRecorder alarmRecorder(body.plantModel(), &alarmHistory,
                                body.alarmList()->alarmPriorities());
    recordAlarms(body, alarmHistory);
    alarmRecorder.keepListFrom([&body] { return body.alarmList()->listed(); });
    AlarmMenu alarmMenu(&body, &alarmHistory);
    // Owned by the window, whose devices its trips close.
    new SensorsAtPanel(&body, config);
    startBus(body);
    return application.exec();
}
