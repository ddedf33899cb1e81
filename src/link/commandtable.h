#pragma once

#include <QString>

struct CommandEntry
{
    QString name;
    int id;
};

enum CommandId {
    IsBusyCmd = 0,
    SetNewGasCmd,
    SetGasCmd,
    SetPurgeCmd,
    GetMinFlowCmd,
    GetNowGasCmd,
    GetGasCmd,
    StatCmd,
    IsOnReply,
    GetValueReply,
    GetSettingValueReply,
    ChangedIsOnEvent,
    ChangedValueEvent,
    ChangedSettingValueEvent,
    GetAlarmsCmd,
    AckAlarmCmd,
    GetSensorsCmd,
    ResetTripCmd,
    RunSequenceCmd,
    SetGasRampCmd,
    DoseGasCmd,
    GetTotalCmd,
    NoCommand
};

// Known command words in lookup order, closed by an empty row with NoCommand.
extern const CommandEntry commandTable[];
