/*
 * Pairs the command words of the link with their ids. Each row names its id, so the order of rows
 * need not follow the enum. The header gives the array no length, so a search has to stop at the
 * closing NoCommand row, and new rows belong above it.
 */
#include "link/commandtable.h"

const CommandEntry commandTable[] = {
    {QStringLiteral("IsBusy"), IsBusyCmd},
    {QStringLiteral("SetNewGas"), SetNewGasCmd},
    {QStringLiteral("SetGas"), SetGasCmd},
    {QStringLiteral("SetPurge"), SetPurgeCmd},
    {QStringLiteral("GetMinFlow"), GetMinFlowCmd},
    {QStringLiteral("GetNowGas"), GetNowGasCmd},
    {QStringLiteral("GetGas"), GetGasCmd},
    {QStringLiteral("Stat"), StatCmd},
    {QStringLiteral("@IsOn"), IsOnReply},
    {QStringLiteral("@GetValue"), GetValueReply},
    {QStringLiteral("@GetSettingValue"), GetSettingValueReply},
    {QStringLiteral("_ChangedIsOn"), ChangedIsOnEvent},
    {QStringLiteral("_ChangedValue"), ChangedValueEvent},
    {QStringLiteral("_ChangedSettingValue"), ChangedSettingValueEvent},
    {QStringLiteral("GetAlarms"), GetAlarmsCmd},
    {QStringLiteral("AckAlarm"), AckAlarmCmd},
    {QStringLiteral("GetSensors"), GetSensorsCmd},
    {QStringLiteral("ResetTrip"), ResetTripCmd},
    {QString(), NoCommand},
};
