/*
 * Turns a parsed line into the route that says which signal it belongs to: routeOf() picks one of
 * three lookups by the message's kind, and that lookup switches on cmdId. Nothing is stored and
 * the line's texts are not looked at, so SMsg::parse() must have set kind and cmdId before.
 * Several command ids can share one route, so the route alone does not tell which command arrived.
 */
#include "link/messageroute.h"

#include "link/commandtable.h"
#include "link/smsg.h"

namespace {

MessageRoute commandRoute(int cmdId)
{
    switch (cmdId) {
    case SetNewGasCmd:
    case SetGasCmd:
        return MessageRoute::AskSetNewGas;
    case SetPurgeCmd:
        return MessageRoute::AskSetPurge;
    case GetMinFlowCmd:
        return MessageRoute::AskGetMinFlow;
    case GetNowGasCmd:
    case GetGasCmd:
        return MessageRoute::AskGetNowGas;
    case StatCmd:
        return MessageRoute::AskStat;
    case IsBusyCmd:
        return MessageRoute::AskIsBusy;
    case GetAlarmsCmd:
        return MessageRoute::AskGetAlarms;
    case AckAlarmCmd:
        return MessageRoute::AskAckAlarm;
    case GetSensorsCmd:
        return MessageRoute::AskGetSensors;
    case ResetTripCmd:
        return MessageRoute::AskResetTrip;
    case RunSequenceCmd:
    case SetGasRampCmd:
    case DoseGasCmd:
    case GetTotalCmd:
        return MessageRoute::AskProcedure;
    default:
        // NoCommand ends up here too, so an unrecognised command gets a route of its own, while
        // replies and events without a case get None.
        return MessageRoute::UnknownCommand;
    }
}

MessageRoute replyRoute(int cmdId)
{
    switch (cmdId) {
    case IsOnReply:
        return MessageRoute::AnsIsOn;
    case GetValueReply:
        return MessageRoute::AnsGetValue;
    case GetSettingValueReply:
        return MessageRoute::AnsGetSettingValue;
    default:
        return MessageRoute::None;
    }
}

MessageRoute eventRoute(int cmdId)
{
    switch (cmdId) {
    case ChangedIsOnEvent:
        return MessageRoute::EvChangedIsOn;
    case ChangedValueEvent:
        return MessageRoute::EvChangedValue;
    case ChangedSettingValueEvent:
        return MessageRoute::EvChangedSettingValue;
    default:
        return MessageRoute::None;
    }
}

} // namespace

MessageRoute routeOf(const SMsg &msg)
{
    switch (msg.kind) {
    case SMsg::Command:
        return commandRoute(msg.cmdId);
    case SMsg::Reply:
        return replyRoute(msg.cmdId);
    case SMsg::Event:
        return eventRoute(msg.cmdId);
    // Unparsed comes here.
    default:
        return MessageRoute::None;
    }
}
