#pragma once

// Everything at the panel that changes the plant or how it is watched.
// Queries are not actions: they are never gated.
enum class AccessAction {
    OpenValve,
    CloseValve,
    SetPoint,
    Purge,
    Ramp,
    Dose,
    Sequence,
    AcknowledgeAlarm,
    SwitchRemote,
    TimedSettings,
    ShelveAlarm,
    OutOfService,
    StopAll,
};
