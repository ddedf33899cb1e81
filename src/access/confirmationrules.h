#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

struct ActionRequest;

// Which actions need a second person (CONFIRM_VALVE, CONFIRM_STOP_ALL_RELEASE)
// and whether other clients may take them without one (CONFIRM_REMOTE allow).
class ConfirmationRules
{
public:
    ConfirmationRules() = default;
    ConfirmationRules(const QStringList &valves, bool stopAllRelease, bool remoteMayOpen);

    bool needsConfirmation(const ActionRequest &request) const;
    bool remoteMayAct() const { return remoteMayOpen; }
    bool isEmpty() const { return valves.isEmpty() && !stopAllRelease; }

private:
    QSet<QString> valves;
    bool stopAllRelease = false;
    bool remoteMayOpen = false;
};
