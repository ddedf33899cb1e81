#pragma once

class SMsg;

// Where a parsed line goes: one of the connection's signals, or nowhere.
enum class MessageRoute {
    None,
    UnknownCommand,
    AskSetNewGas,
    AskSetPurge,
    AskGetMinFlow,
    AskGetNowGas,
    AskStat,
    AskIsBusy,
    AskGetAlarms,
    AskAckAlarm,
    AskGetSensors,
    AskResetTrip,
    AskProcedure,
    AnsIsOn,
    AnsGetValue,
    AnsGetSettingValue,
    EvChangedIsOn,
    EvChangedValue,
    EvChangedSettingValue
};

// By the message's kind and command id only: the receiver it names does not count.
MessageRoute routeOf(const SMsg &msg);
