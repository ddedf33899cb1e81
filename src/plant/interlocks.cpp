/*
 * Decides whether a valve may open or close from groups of conditions: the conditions within a
 * group must all hold, while one holding group is enough. Groups are tried in list order, and each
 * one tried is logged in a compact form. The text for the operator is gathered from the groups
 * that failed.
 */
#include "plant/interlocks.h"

#include <QCoreApplication>

#include "app/logmessage.h"
#include "plant/device.h"

QString describeDevice(Device *n)
{
    return QStringLiteral("%1 %2").arg(n->typeName(), n->dispName);
}

// Shows what each condition asks for, not what is measured: a sensor prints as [OK] even while it
// fails.
QString groupLogText(const CondGroup &g)
{
    QString text;
    for (const Cond *c : g) {
        if (!c->node)
            text += QStringLiteral("[Sensor %1]:[OK], ").arg(c->sensor);
        else
            text += QStringLiteral("[%1]:[%2], ")
                        .arg(describeDevice(c->node),
                             c->flowing ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return text;
}

QString groupText(const CondGroup &g)
{
    QString text;
    for (qsizetype i = 0; i < g.size(); ++i) {
        if (i > 0)
            text += QCoreApplication::translate("QObject", " and ");
        const Cond *c = g.at(i);
        if (!c->node) {
            text +=
                QCoreApplication::translate("QObject", "the sensor [%1] reading OK").arg(c->sensor);
            continue;
        }
        text +=
            (c->flowing
                 ? QCoreApplication::translate("QObject", "flowing gas through the valve [%1]")
                 : QCoreApplication::translate("QObject", "not flowing gas through the valve [%1]"))
                .arg(describeDevice(c->node));
    }
    return text;
}

namespace {

// A group without conditions holds.
bool groupHolds(const CondGroup &g)
{
    for (const Cond *c : g) {
        if (!c->holds())
            return false;
    }
    return true;
}

} // namespace

bool interlocksAllow(const QString &valveName, const QList<CondGroup> &groups, bool opening,
                     QString &refusal)
{
    // Groups that fail before another holds leave their text here, so it counts only when the
    // answer is false.
    refusal.clear();
    const QString check =
        opening ? QStringLiteral("Valv [%1] : checking a condition to Open [%2] : is [%3]")
                : QStringLiteral("Valv [%1] : checking a condition to Close [%2] : is [%3]");
    for (const CondGroup &g : groups) {
        const bool held = groupHolds(g);
        logMessage(check.arg(valveName, groupLogText(g),
                             held ? QStringLiteral("1") : QStringLiteral("0")));
        if (held)
            return true;
        // arg() fills the lowest marker present, so the lone %2 takes the group's text.
        refusal += QCoreApplication::translate("aValve", "A condition '%2' is not fulfilled.  ")
                       .arg(groupText(g));
    }
    return groups.isEmpty();
}
