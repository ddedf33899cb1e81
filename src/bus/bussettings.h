#pragma once

#include <functional>

#include <QString>

// The bridge's settings, read once at start from the configuration. Without
// MQTT_HOST the bridge is off.
struct BusSettings
{
    enum class Format { Json, Sparkplug };

    // A configuration lookup: key and default in, value out (config.value).
    using Lookup = std::function<QString(const QString &key, const QString &defaultValue)>;

    bool enabled = false;
    QString host;
    int port = 1883;
    QString clientId;
    QString topicRoot;
    QString user;
    // Read from MQTT_PASSWORD_FILE; never logged or shown.
    QString password;
    QString caFile;
    QString certFile;
    QString keyFile;
    Format format = Format::Json;
    QString sparkplugGroup;
    // The edge node's name under the Sparkplug group.
    QString nodeName;
    bool commands = false;
    int keepaliveSeconds = 30;
    // The name of the display units of flows and set values.
    QString flowUnit = QStringLiteral("sccm");

    // False with a message naming the key when a value is bad; the settings
    // are then left off.
    bool read(const Lookup &value, const QString &nodeName, QString *error);

    bool usesTls() const { return !caFile.isEmpty(); }
    QString brokerText() const;
};
