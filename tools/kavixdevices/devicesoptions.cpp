/*
 * Turns the command line into a filled DevicesOptions in two passes. parse reads and range-checks
 * what stands on its own, and leaves the port text and the keys directory empty when they were not
 * given. applyConfig then fills those two from the plant configuration, so it has to run after
 * parse and after the file at configPath has been read. Both return false with a message in error;
 * the options may be partly filled by then, so a caller must not go on with them.
 */
#include "kavixdevices/devicesoptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include "config/config.h"

namespace {

// Shown by --help ahead of the option list. It repeats the fault forms that Fault::parse accepts
// and the commands that FlowController::handle answers, so a change there needs one here too. It
// is converted with fromLatin1, so it has to stay within Latin-1.
const char *description =
    "Serves, on a Kavix server, every device-driver node that the \"VALVE\" and \"MFC\"\n"
    "lines of a Plumvane configuration name (items 6 and 7: node and channel), each\n"
    "as its own node authenticated with DIR/NODE.key.\n"
    "\n"
    "Valve block NODE: \"IsOn CH\" -> \"@IsOn CH 0|1\"; \"ChOn CH\" / \"ChOff CH\" switch\n"
    "the channel, reply \"@ChOn CH 0|1\" and publish \"_ChangedIsOn CH 0|1\". All channels\n"
    "start off.\n"
    "Controller NODE or NODE.CH (replies and events come from that address):\n"
    "\"GetValue\" -> \"@GetValue PV\", \"GetSettingValue\" -> \"@GetSettingValue SV\",\n"
    "\"SetRunMode 1|2\" (2 closes: the flow goes to 0), \"SetValue V\" (publishes\n"
    "\"_ChangedSettingValue V\"). The flow follows the set value with a first-order lag\n"
    "and noise, and \"_ChangedValue PV\" is published every tick while it moves.\n"
    "Sensor NODE or NODE.CH (\"SENSOR\" lines): \"GetValue\" -> \"@GetValue V\", and\n"
    "\"_ChangedValue V\" when the reading moves. A gas detector reads 0, a switch 1,\n"
    "another sensor the middle of its range. A pressure tied to a source by a\n"
    "\"SUPPLY\" line starts at FULL and falls, while the source valve is open, with the\n"
    "flow of the controllers below it: a full cylinder lasts --cylinder-s at 100.\n"
    "Where the configuration's \"CONNECT\" lines give a controller lines, it flows only\n"
    "while open valves lead from a source up to it and on from it to an outlet (a\n"
    "device without lines that way); otherwise its flow falls to 0.\n"
    "\n"
    "Faults (--fault, repeatable):\n"
    "  stall:ADDR:SHARE   controller ADDR (e.g. mfcs.1) reaches only SHARE of its set\n"
    "                     value (0.5: half; 0: no flow at all)\n"
    "  ignore:NODE:CH     valve channel CH of NODE answers but never switches\n"
    "  mute:TARGET[:S]    node or controller TARGET answers and publishes nothing,\n"
    "                     from the start or S seconds after all nodes are in\n"
    "  leak:SENSOR:PPM[:S[:FOR]]  gas detector SENSOR reads PPM, from the start or S s\n"
    "                     after all nodes are in; with FOR, 0 again FOR s later\n"
    "  exhaust-off[:S]    every switch sensor reads 0 (from the start or after S s)\n"
    "  leak:NODE.CH       the valve at channel CH of NODE passes gas while closed\n"
    "                     (e.g. leak:vb1.5: a leak check against it fails)\n"
    "\n"
    "Lines it does not understand are logged on standard error and dropped. It ends\n"
    "on SIGTERM or SIGINT. When the server closes a connection, or cannot be reached,\n"
    "the node tries again after 1 s, then after twice as long each time, at most\n"
    "every --reconnect seconds (0: it ends instead). Its devices keep their state.";

// The panel reads "0x..." as hexadecimal, so the same setting means the same port here.
int portFromText(const QString &text, bool *ok)
{
    // "0x1770" loses its prefix and is read in base 16 as 6000. The test is case-sensitive:
    // "0X1770" goes on to the decimal branch and fails there on the X.
    if (text.startsWith(QLatin1String("0x")))
        return text.mid(2).toInt(ok, 16);
    // With base 10 a leading zero does not mean octal: "06057" is 6057.
    return text.toInt(ok, 10);
}

// Both bounds are allowed values. On failure value keeps what it held, so a default in the target
// survives a bad text.
bool readInt(const QString &text, int min, int max, int *value)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < min || number > max)
        return false;
    *value = number;
    return true;
}

} // namespace

// Checks the options one after another and stops at the first bad one, so error holds one message
// at a time. The port is not checked here, because its text may still have to come from the
// configuration.
bool DevicesOptions::parse(const QCoreApplication &app, DevicesOptions *options, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromLatin1(description));
    parser.addHelpOption();
    const QCommandLineOption configOption(
        {QStringLiteral("c"), QStringLiteral("config")},
        QStringLiteral("Plumvane configuration to serve (Plumvane.cfg)."), QStringLiteral("FILE"),
        QStringLiteral("Plumvane.cfg"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Server address (127.0.0.1)."),
                                        QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    // No default value on purpose: an empty result is how applyConfig sees that the port was not
    // given and that the configuration decides. The same holds for --keys below.
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Server port (the file's KAVIX_PORT, else 6057)."),
        QStringLiteral("N"));
    const QCommandLineOption keysOption(
        QStringLiteral("keys"),
        QStringLiteral("Directory of NODE.key files (that of the file's KEY_FILE_NAME, else .)."),
        QStringLiteral("DIR"));
    // The defaults given as text here are parsed like typed values and overwrite the initial
    // values in the structs, so a new default has to be set here to take effect.
    const QCommandLineOption lagOption(QStringLiteral("lag-ms"),
                                       QStringLiteral("Time constant of the flow's lag (1000)."),
                                       QStringLiteral("MS"), QStringLiteral("1000"));
    const QCommandLineOption noiseOption(
        QStringLiteral("noise"),
        QStringLiteral("Noise amplitude as a share of the set value (0.002)."),
        QStringLiteral("SHARE"), QStringLiteral("0.002"));
    const QCommandLineOption tickOption(
        QStringLiteral("tick-ms"), QStringLiteral("Publishing interval of a moving flow (250)."),
        QStringLiteral("MS"), QStringLiteral("250"));
    // "Above" is the fault list in the description, which the help prints before the options.
    const QCommandLineOption faultOption(QStringLiteral("fault"),
                                         QStringLiteral("Inject a fault (see above)."),
                                         QStringLiteral("FAULT"));
    const QCommandLineOption reconnectOption(
        QStringLiteral("reconnect"),
        QStringLiteral("Longest wait in seconds before trying the server again (30; 0: end)."),
        QStringLiteral("S"), QStringLiteral("30"));
    const QCommandLineOption cylinderOption(
        QStringLiteral("cylinder-s"),
        QStringLiteral("Seconds a full cylinder lasts at a flow of 100 (3600)."),
        QStringLiteral("S"), QStringLiteral("3600"));
    parser.addOptions({configOption, hostOption, portOption, keysOption, lagOption, noiseOption,
                       tickOption, faultOption, reconnectOption, cylinderOption});
    // For --help and for unknown options or missing values, process prints its text and exits the
    // program itself, so these cases do not come back as false.
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument ") + parser.positionalArguments().first();
        return false;
    }

    options->configPath = parser.value(configOption);
    options->host = parser.value(hostOption);
    options->portText = parser.value(portOption);
    options->keysDir = parser.value(keysOption);
    // Up to one hour. 0 is allowed and makes FlowController jump to its target without a lag.
    if (!readInt(parser.value(lagOption), 0, 3600000, &options->behaviour.lagMs)) {
        *error = QStringLiteral("not a time: ") + parser.value(lagOption);
        return false;
    }
    // The lower limit of 10 ms keeps the timers of the moving flows from flooding the event loop.
    if (!readInt(parser.value(tickOption), 10, 60000, &options->behaviour.tickMs)) {
        *error = QStringLiteral("not a tick of 10 to 60000 ms: ") + parser.value(tickOption);
        return false;
    }
    // Cylinders are drawn down at the same pace as the flows are stepped; there is no separate
    // option for it.
    options->sensors.tickMs = options->behaviour.tickMs;
    bool ok = false;
    options->sensors.cylinderSecs = parser.value(cylinderOption).toDouble(&ok);
    // Written as a negated range so that NaN is refused too: its comparisons are false, while "< 1
    // || > 1e7" would let it through. The lower bound matters because SensorSimulation::draw
    // divides by this number.
    if (!ok || !(options->sensors.cylinderSecs >= 1 && options->sensors.cylinderSecs <= 1e7)) {
        *error = QStringLiteral("not a time of 1 to 10000000 s: ") + parser.value(cylinderOption);
        return false;
    }
    options->behaviour.noise = parser.value(noiseOption).toDouble(&ok);
    // The same negated form against NaN. 0 turns the noise off, and 1 lets a reading swing between
    // nothing and twice the flow aimed at.
    if (!ok || !(options->behaviour.noise >= 0 && options->behaviour.noise <= 1)) {
        *error = QStringLiteral("not a share of 0 to 1: ") + parser.value(noiseOption);
        return false;
    }
    const double reconnect = parser.value(reconnectOption).toDouble(&ok);
    // At most a day, which is 86400000 ms and fits an int. In the conversion below 30 becomes
    // 30000, 0.05 becomes 50 and is raised to 100, and an exact 0 stays 0, which means no further
    // attempts.
    if (!ok || !(reconnect >= 0 && reconnect <= 86400)) {
        *error = QStringLiteral("not a time of 0 to 86400 s: ") + parser.value(reconnectOption);
        return false;
    }
    // A tenth of a second at least: never a busy loop.
    options->reconnectMs = reconnect > 0 ? qMax(100, static_cast<int>(reconnect * 1000)) : 0;
    // Repeated --fault options are kept in the order given. Fault::parse has already written the
    // reason to error when it returns nothing.
    for (const QString &text : parser.values(faultOption)) {
        const std::optional<Fault> fault = Fault::parse(text, error);
        if (!fault)
            return false;
        options->faults << *fault;
    }
    return true;
}

bool DevicesOptions::applyConfig(const Config &config, QString *error)
{
    // The command line wins over KAVIX_PORT, and 6057 stands in when the configuration has no such
    // entry. The chosen text is stored back, so the message below quotes what was really used.
    if (portText.isEmpty())
        portText = config.value(QStringLiteral("KAVIX_PORT"), QStringLiteral("6057"));
    bool ok = false;
    const int number = portFromText(portText, &ok);
    // Checked before the cast to quint16, which would wrap silently: 65536 would become port 0.
    if (!ok || number <= 0 || number > 65535) {
        *error = QStringLiteral("not a port: ") + portText;
        return false;
    }
    port = static_cast<quint16>(number);
    if (keysDir.isEmpty()) {
        const QString keyFile = config.value(QStringLiteral("KEY_FILE_NAME"), QString());
        // Just the directory part counts: "keys/panel.key" gives "keys", and a bare "panel.key"
        // gives ".".
        keysDir = keyFile.isEmpty() ? QStringLiteral(".") : QFileInfo(keyFile).path();
    }
    return true;
}
