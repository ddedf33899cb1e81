/*
 * Turns configuration lookups into checked bridge settings. read() collects the values in a local
 * copy, and the first bad one ends it through fail(), which names the key at fault. The object
 * itself is reset at the start and replaced only after the last check, so a failure leaves the
 * defaults with the bridge off, not a half-read mixture. Some checks use values read earlier, so
 * the order of the steps matters.
 */
#include "bus/bussettings.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Returns false so that a check can report and leave in one statement; `error` may be null. A port
// of 70000 gives "MQTT bridge off: MQTT_PORT [70000] is not a port number (1 to 65535)".
bool fail(QString *error, const QString &key, const QString &why)
{
    if (error)
        *error = QStringLiteral("MQTT bridge off: %1 %2").arg(key, why);
    return false;
}

// Topic levels and client names must not carry MQTT's wildcards.
bool hasWildcard(const QString &text)
{
    return text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('#'));
}

// Both bounds are allowed. On text that is no number, overflows an int or lies out of range,
// `*number` keeps its old value.
bool readNumber(const QString &text, int low, int high, int *number)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return false;
    *number = n;
    return true;
}

// Tests only that a regular file is there and readable; its contents are not examined.
bool readableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isReadable();
}

} // namespace

bool BusSettings::read(const Lookup &value, const QString &node, QString *error)
{
    *this = BusSettings();
    // A host of blanks counts as none. The bridge is then off without an error, and the other keys
    // are not looked at.
    const QString hostValue = value(QStringLiteral("MQTT_HOST"), QString()).trimmed();
    if (hostValue.isEmpty())
        return true;
    BusSettings s;
    s.host = hostValue;
    s.nodeName = node;
    s.caFile = value(QStringLiteral("MQTT_TLS_CA"), QString());
    s.certFile = value(QStringLiteral("MQTT_TLS_CERT"), QString());
    s.keyFile = value(QStringLiteral("MQTT_TLS_KEY"), QString());
    // The default follows the CA file, so that must be read first: 8883 is the usual MQTT port
    // with TLS, 1883 the one without.
    const QString defaultPort =
        s.caFile.isEmpty() ? QStringLiteral("1883") : QStringLiteral("8883");
    const QString portText = value(QStringLiteral("MQTT_PORT"), defaultPort);
    if (!readNumber(portText, 1, 65535, &s.port))
        return fail(error, QStringLiteral("MQTT_PORT"),
                    QStringLiteral("[%1] is not a port number (1 to 65535)").arg(portText));
    s.clientId = value(QStringLiteral("MQTT_CLIENT_ID"), node);
    // The limit counts UTF-8 bytes, since an MQTT string carries a 16-bit length: 30000 characters
    // of three bytes each make 90000 and are refused.
    if (s.clientId.isEmpty() || s.clientId.toUtf8().size() > 65535)
        return fail(error, QStringLiteral("MQTT_CLIENT_ID"),
                    QStringLiteral("is empty or too long"));
    s.topicRoot = value(QStringLiteral("MQTT_TOPIC_ROOT"), QStringLiteral("plumvane/") + node);
    // The JSON publisher adds its own slash after the root, so "a/" would lead to "a//status". An
    // empty node name turns the default root into "plumvane/", which is refused here too.
    if (s.topicRoot.isEmpty() || hasWildcard(s.topicRoot) || s.topicRoot.endsWith(QLatin1Char('/')))
        return fail(error, QStringLiteral("MQTT_TOPIC_ROOT"),
                    QStringLiteral("[%1] is no topic (empty, a wildcard or a trailing /)")
                        .arg(s.topicRoot));
    s.user = value(QStringLiteral("MQTT_USER"), QString());
    const QString passwordFile = value(QStringLiteral("MQTT_PASSWORD_FILE"), QString());
    if (!passwordFile.isEmpty()) {
        if (s.user.isEmpty())
            return fail(error, QStringLiteral("MQTT_PASSWORD_FILE"),
                        QStringLiteral("needs MQTT_USER"));
        // Only line ends are cut from the password, so blanks at its end count. At most 4096 bytes
        // of the line are read.
        QFile file(passwordFile);
        if (!file.open(QIODevice::ReadOnly))
            return fail(error, QStringLiteral("MQTT_PASSWORD_FILE"),
                        QStringLiteral("[%1] cannot be read").arg(passwordFile));
        // The first line; the file's contents never reach a message.
        s.password = QString::fromUtf8(file.readLine(4096)).remove(QRegularExpression("[\r\n]+$"));
    }
    if (!s.caFile.isEmpty() && !readableFile(s.caFile))
        return fail(error, QStringLiteral("MQTT_TLS_CA"),
                    QStringLiteral("[%1] cannot be read").arg(s.caFile));
    // True when exactly one of the two is set, and the message names the missing one: with only
    // the key file given, it names MQTT_TLS_CERT.
    if (s.certFile.isEmpty() != s.keyFile.isEmpty())
        return fail(error,
                    s.certFile.isEmpty() ? QStringLiteral("MQTT_TLS_CERT")
                                         : QStringLiteral("MQTT_TLS_KEY"),
                    QStringLiteral("is needed with the other of MQTT_TLS_CERT and MQTT_TLS_KEY"));
    // usesTls() goes by the CA file alone, so a client certificate without one is refused.
    if (!s.certFile.isEmpty() && s.caFile.isEmpty())
        return fail(error, QStringLiteral("MQTT_TLS_CERT"), QStringLiteral("needs MQTT_TLS_CA"));
    // After the pair check both paths are set or both are empty; empty ones are skipped.
    for (const auto &[key, path] : {std::pair{QStringLiteral("MQTT_TLS_CERT"), s.certFile},
                                    std::pair{QStringLiteral("MQTT_TLS_KEY"), s.keyFile}}) {
        if (!path.isEmpty() && !readableFile(path))
            return fail(error, key, QStringLiteral("[%1] cannot be read").arg(path));
    }
    // The comparison is exact: "JSON" is refused.
    const QString formatText = value(QStringLiteral("MQTT_FORMAT"), QStringLiteral("json"));
    if (formatText == QLatin1String("json"))
        s.format = Format::Json;
    else if (formatText == QLatin1String("sparkplug"))
        s.format = Format::Sparkplug;
    else
        return fail(error, QStringLiteral("MQTT_FORMAT"),
                    QStringLiteral("[%1] is neither json nor sparkplug").arg(formatText));
    // Checked for either format, so a bad group also keeps a JSON bridge off.
    s.sparkplugGroup = value(QStringLiteral("MQTT_SPARKPLUG_GROUP"), QStringLiteral("plumvane"));
    if (s.sparkplugGroup.isEmpty() || hasWildcard(s.sparkplugGroup) ||
        s.sparkplugGroup.contains(QLatin1Char('/')))
        return fail(error, QStringLiteral("MQTT_SPARKPLUG_GROUP"),
                    QStringLiteral("[%1] is no single topic level").arg(s.sparkplugGroup));
    // The node name has to be a single topic level only for Sparkplug. "hall/a" passes with JSON,
    // where it merely adds a level to the default root.
    if (s.format == Format::Sparkplug &&
        (node.isEmpty() || hasWildcard(node) || node.contains(QLatin1Char('/'))))
        return fail(error, QStringLiteral("NAME_ON_KAVIX"),
                    QStringLiteral("[%1] is no Sparkplug edge node name").arg(node));
    const QString commandsText = value(QStringLiteral("MQTT_COMMANDS"), QStringLiteral("off"));
    if (commandsText != QLatin1String("on") && commandsText != QLatin1String("off"))
        return fail(error, QStringLiteral("MQTT_COMMANDS"),
                    QStringLiteral("[%1] is neither on nor off").arg(commandsText));
    s.commands = commandsText == QLatin1String("on");
    // MQTT sends the keepalive as a 16-bit number, hence the upper bound. The lower one also rules
    // out 0, which would switch the keepalive off.
    const QString keepaliveText = value(QStringLiteral("MQTT_KEEPALIVE"), QStringLiteral("30"));
    if (!readNumber(keepaliveText, 5, 65535, &s.keepaliveSeconds))
        return fail(
            error, QStringLiteral("MQTT_KEEPALIVE"),
            QStringLiteral("[%1] is not a number of seconds (5 to 65535)").arg(keepaliveText));
    s.flowUnit = value(QStringLiteral("MQTT_FLOW_UNIT"), QStringLiteral("sccm")).trimmed();
    // Set only here, after all checks, so `enabled` implies that they passed.
    s.enabled = true;
    *this = s;
    return true;
}

// Host "::1" with port 1883 gives "[::1]:1883"; a plain name gets no brackets.
QString BusSettings::brokerText() const
{
    // A bare IPv6 address needs brackets before the port.
    const QString shownHost =
        host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port);
}
