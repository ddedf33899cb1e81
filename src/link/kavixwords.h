#pragma once

#include <QLatin1String>

// The words and fixed texts of the protocol that the panel, its devices and
// the tools write; the command words the panel answers are in commandtable.h.
namespace KavixWords {

// The server's own node: subscriptions and events go to it.
inline constexpr QLatin1String System{"System"};
// "flgon NODE" to System: the node's events are delivered from now on.
inline constexpr QLatin1String Subscribe{"flgon"};
// Joined to an event's body, with no blank between, in an event line.
inline constexpr QLatin1String EventPrefix{"_Ev"};

// Valve-block node commands and its answer.
inline constexpr QLatin1String IsOn{"IsOn"};
inline constexpr QLatin1String ChannelOn{"ChOn"};
inline constexpr QLatin1String ChannelOff{"ChOff"};

// Controller node commands and events.
inline constexpr QLatin1String GetValue{"GetValue"};
inline constexpr QLatin1String GetSettingValue{"GetSettingValue"};
inline constexpr QLatin1String SetRunMode{"SetRunMode"};
inline constexpr QLatin1String SetValue{"SetValue"};
inline constexpr QLatin1String ChangedValue{"_ChangedValue"};
inline constexpr QLatin1String ChangedSettingValue{"_ChangedSettingValue"};
inline constexpr QLatin1String ChangedIsOn{"_ChangedIsOn"};

// What the panel publishes about itself and its devices.
inline constexpr QLatin1String NewStat{"NewStat"};
inline constexpr QLatin1String FlowIsNormal{"_FlowIsNormal"};
inline constexpr QLatin1String FlowIsAbnormal{"_FlowIsAbnormal"};

// Answers: actions begin with these, queries with "@" and the command word.
inline constexpr QLatin1String Ok{"Ok:"};
inline constexpr QLatin1String Error{"Er:"};
inline constexpr QLatin1Char ReplyMark{'@'};
inline constexpr QLatin1Char EventMark{'_'};

} // namespace KavixWords
