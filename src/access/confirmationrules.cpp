/*
 * Answers from a fixed set of valve names and two flags whether a request needs a second person;
 * it keeps no record of Stop All and relies on the request's own mark.
 */
#include "access/confirmationrules.h"

#include "access/actionrequest.h"

ConfirmationRules::ConfirmationRules(const QStringList &valveNames, bool stopAllRelease,
                                     bool remoteMayOpen)
    : valves(valveNames.cbegin(), valveNames.cend()), stopAllRelease(stopAllRelease),
      remoteMayOpen(remoteMayOpen)
{
}

bool ConfirmationRules::needsConfirmation(const ActionRequest &request) const
{
    // Comes first, so that closing a valve needs nobody else even when the request is marked as a
    // release.
    if (request.action == AccessAction::StopAll || request.action == AccessAction::CloseValve)
        return false;
    if (stopAllRelease && request.releasesStopAll)
        return true;
    return request.action == AccessAction::OpenValve && valves.contains(request.valve);
}
