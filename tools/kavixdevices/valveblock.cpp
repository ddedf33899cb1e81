/*
 * Holds one flag per channel and turns each text command into a reply, plus an event when a
 * switching command takes effect.
 */
#include "kavixdevices/valveblock.h"

namespace {

QString bit(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

ValveBlock::ValveBlock(const QStringList &channels)
{
    for (const QString &channel : channels)
        states.insert(channel, false);
}

void ValveBlock::setIgnoring(const QString &channel)
{
    ignoring.insert(channel);
}

DeviceAnswer ValveBlock::handle(const QString &cmd, const QStringList &params)
{
    DeviceAnswer answer;
    const bool query = cmd == QLatin1String("IsOn");
    const bool switchOn = cmd == QLatin1String("ChOn");
    if (!query && !switchOn && cmd != QLatin1String("ChOff"))
        return answer;
    answer.understood = true;
    const QString channel = params.value(0);
    // Tested before the write below, since operator[] on the map would create an unknown channel.
    if (!states.contains(channel)) {
        answer.reply = QStringLiteral("@%1 %2 Er:no such channel").arg(cmd, channel).trimmed();
        return answer;
    }
    // The old state is not compared: ChOn for a channel that is already on raises the event again,
    // unless the channel is ignoring.
    if (!query && !ignoring.contains(channel)) {
        states[channel] = switchOn;
        answer.events << QStringLiteral("_ChangedIsOn %1 %2").arg(channel, bit(switchOn));
    }
    // Every reply carries the state the channel is in afterwards.
    answer.reply = QStringLiteral("@%1 %2 %3").arg(cmd, channel, bit(states.value(channel)));
    return answer;
}
