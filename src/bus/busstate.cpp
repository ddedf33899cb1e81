/*
 * Gives the plant's state values their keys and wording for the bus. The texts end up in topics
 * and messages, so changing one changes what subscribers receive. In each switch one value leaves
 * by break to the return at the end, which also gives a value outside the enum a text.
 */
#include "bus/busstate.h"

QString BusDevice::key() const
{
    // Valve 3 becomes "Valve3" and controller 3 "MFC3", so the two stay apart in the model and in
    // topics.
    return kindText() + name;
}

QString BusDevice::kindText() const
{
    switch (kind) {
    case Kind::Valve:
        return QStringLiteral("Valve");
    case Kind::Controller:
        return QStringLiteral("MFC");
    case Kind::Node:
        break;
    }
    return QStringLiteral("Node");
}

QString BusCommand::words() const
{
    // Without parameters no trailing blank is added.
    return params.isEmpty() ? cmd : cmd + QLatin1Char(' ') + params;
}

QString busLivenessText(BusLiveness liveness)
{
    switch (liveness) {
    case BusLiveness::Live:
        return QStringLiteral("live");
    case BusLiveness::NoAnswer:
        return QStringLiteral("no answer");
    case BusLiveness::NeverAnswered:
        break;
    }
    return QStringLiteral("never answered");
}

QString busAlarmStateText(BusAlarmState state)
{
    switch (state) {
    case BusAlarmState::ActiveUnacknowledged:
        return QStringLiteral("active unacknowledged");
    case BusAlarmState::ActiveAcknowledged:
        return QStringLiteral("active acknowledged");
    case BusAlarmState::ClearedUnacknowledged:
        return QStringLiteral("cleared unacknowledged");
    case BusAlarmState::Normal:
        break;
    }
    return QStringLiteral("normal");
}

QString busLinkStateText(BusLinkState state)
{
    switch (state) {
    case BusLinkState::Linked:
        return QStringLiteral("linked");
    case BusLinkState::Lost:
        return QStringLiteral("lost");
    case BusLinkState::Connecting:
        break;
    }
    return QStringLiteral("connecting");
}

QString busTimeText(const QDateTime &time)
{
    // The JSON publisher tests validity itself and writes null instead of this empty text.
    if (!time.isValid())
        return QString();
    // A fixed offset, so that the zone is written even for local time.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs);
}
