/*
 * Builds the inputs that the bus tests feed to the bridge and unpacks what comes out of it.
 * Settings come from a plain key table through the same read() call that takes a configuration
 * lookup, so defaults apply to the keys a test leaves out. The device helpers give live devices
 * stamped with the current time.
 */
#pragma once

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

#include "bus/busbridge.h"
#include "bus/bussettings.h"
#include "bus/busstate.h"

// Settings as the configuration would give them; the node is "Plumvane".
inline BusSettings busSettings(const QHash<QString, QString> &keys, QString *error = nullptr)
{
    BusSettings settings;
    QString ignored;
    // The lambda holds the table by reference, and a caller that passes no error pointer gets the
    // text dropped into a local string.
    settings.read([&keys](const QString &key,
                          const QString &defaultValue) { return keys.value(key, defaultValue); },
                  QStringLiteral("Plumvane"), error ? error : &ignored);
    return settings;
}

inline QHash<QString, QString> brokerKeys(quint16 port)
{
    return {{"MQTT_HOST", "127.0.0.1"},
            {"MQTT_PORT", QString::number(port)},
            {"MQTT_TOPIC_ROOT", "plumvane/test"}};
}

// An open valve carries the gas "1 Ar", a closed one an empty gas text.
inline BusDevice valve(const QString &name, bool open)
{
    BusDevice d;
    d.kind = BusDevice::Kind::Valve;
    d.name = name;
    d.displayName = QStringLiteral("Ar L") + name;
    d.open = open;
    d.gas = open ? QStringLiteral("1 Ar") : QString();
    d.liveness = BusLiveness::Live;
    d.channels = QStringList{QStringLiteral("CH") + name};
    d.time = QDateTime::currentDateTime();
    return d;
}

inline BusDevice controller(const QString &name, double setValue, double flow)
{
    BusDevice d;
    d.kind = BusDevice::Kind::Controller;
    d.name = name;
    d.displayName = QStringLiteral("MFC") + name;
    d.setValue = setValue;
    d.flow = flow;
    d.unit = QStringLiteral("sccm");
    // The gas text follows the flow, not the set value: a flow of 20 gives "20 Ar".
    d.gas = QStringLiteral("%1 Ar").arg(flow);
    d.liveness = BusLiveness::Live;
    d.time = QDateTime::currentDateTime();
    return d;
}

// Gives an empty object when the payload is no JSON or holds an array.
inline QJsonObject jsonOf(const QByteArray &payload)
{
    return QJsonDocument::fromJson(payload).object();
}

// Every line the bridge gave the message log so far.
inline QStringList logLines(const QSignalSpy &spy)
{
    QStringList lines;
    for (const QList<QVariant> &args : spy)
        lines << args.at(0).toString();
    return lines;
}
