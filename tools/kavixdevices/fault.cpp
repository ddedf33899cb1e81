/*
 * Turns the text of one --fault option into a Fault. Fault::parse splits it at the colons, and the
 * first part together with the number of parts picks the form. Faults on sensors go to
 * parseSensorFault, the rest are read in place. A text that fits no form, or has a number out of
 * range, gives nullopt and a message that quotes it. Whether the target exists in the plant is not
 * checked here.
 */
#include "kavixdevices/fault.h"

#include <cmath>

#include <QStringList>

namespace {

// Seconds after all nodes are in, as milliseconds.
bool readDelay(const QString &text, int *ms)
{
    // Fractions of a second count: "1.5" gives 1500, and what is left below a millisecond is cut
    // off. The negated range also refuses NaN, and ms is untouched on failure.
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    // A day is far beyond any demo; it also keeps the product inside an int.
    if (!ok || !(seconds >= 0 && seconds <= 86400))
        return false;
    *ms = static_cast<int>(seconds * 1000);
    return true;
}

// leak:SENSOR:PPM[:S[:FOR]] and exhaust-off[:S].
std::optional<Fault> parseSensorFault(const QString &text, const QStringList &parts, QString *error)
{
    Fault fault;
    const bool leak = parts.value(0) == QLatin1String("leak");
    fault.kind = leak ? Fault::GasLeak : Fault::ExhaustOff;
    const int delayAt = leak ? 3 : 1;
    const int lastAt = leak ? 4 : 1;
    // A leak has at most five parts and an exhaust-off at most two. Reading parts 1 and 2 of a
    // leak with at() relies on Fault::parse, which sends a leak here with three parts or more.
    if (parts.size() > lastAt + 1 || (leak && parts.at(1).isEmpty())) {
        *error = QStringLiteral("fault %1: leak:SENSOR:PPM[:S[:FOR]] or exhaust-off[:S]").arg(text);
        return std::nullopt;
    }
    if (leak) {
        fault.target = parts.at(1);
        bool ok = false;
        fault.level = parts.at(2).toDouble(&ok);
        if (!ok || !std::isfinite(fault.level) || fault.level < 0) {
            *error =
                QStringLiteral("fault %1: the reading must be a number of 0 or more").arg(text);
            return std::nullopt;
        }
    }
    if (parts.size() > delayAt && !readDelay(parts.at(delayAt), &fault.afterMs)) {
        *error = QStringLiteral("fault %1: the delay must be 0 to 86400 s").arg(text);
        return std::nullopt;
    }
    if (parts.size() > lastAt && (!readDelay(parts.at(lastAt), &fault.forMs) || !fault.forMs)) {
        *error =
            QStringLiteral("fault %1: the leak lasts more than 0 and at most 86400 s").arg(text);
        return std::nullopt;
    }
    return fault;
}

} // namespace

std::optional<Fault> Fault::parse(const QString &text, QString *error)
{
    // Empty parts are kept, so positions stay fixed: "mute::5" has an empty target and is refused,
    // instead of 5 being taken as the target.
    const QStringList parts = text.split(QLatin1Char(':'));
    const QString kind = parts.value(0);
    // Has to come before the target check, since exhaust-off names no device. The number of parts
    // tells the two leaks apart: "leak:gd1:50" is a gas leak, while "leak:vb1.5" has two parts and
    // is the valve leak further down.
    if (kind == QLatin1String("exhaust-off") ||
        (kind == QLatin1String("leak") && parts.size() >= 3))
        return parseSensorFault(text, parts, error);
    Fault fault;
    fault.target = parts.value(1);
    if (fault.target.isEmpty()) {
        *error = QStringLiteral("fault %1 names no device").arg(text);
        return std::nullopt;
    }
    bool ok = false;
    // A known kind with the wrong number of parts, such as "stall:mfcs.1", passes by these
    // branches and ends at the message that lists the forms.
    if (kind == QLatin1String("stall") && parts.size() == 3) {
        fault.kind = Stall;
        // A share above 1 is accepted and makes the flow go beyond the set value: 1.2 at a set
        // value of 50 aims at 60.
        fault.fraction = parts.at(2).toDouble(&ok);
        if (!ok || !std::isfinite(fault.fraction) || fault.fraction < 0) {
            *error = QStringLiteral("fault %1: the share must be a number of 0 or more").arg(text);
            return std::nullopt;
        }
        return fault;
    }
    if (kind == QLatin1String("ignore") && parts.size() == 3 && !parts.at(2).isEmpty()) {
        fault.kind = Ignore;
        fault.channel = parts.at(2);
        return fault;
    }
    if (kind == QLatin1String("mute") && (parts.size() == 2 || parts.size() == 3)) {
        fault.kind = Mute;
        // Without the third part afterMs stays 0 and the target is mute from the start.
        if (parts.size() == 3) {
            const double seconds = parts.at(2).toDouble(&ok);
            // A day is far beyond any demo; it also keeps the product inside an int.
            if (!ok || !(seconds >= 0 && seconds <= 86400)) {
                *error = QStringLiteral("fault %1: the delay must be 0 to 86400 s").arg(text);
                return std::nullopt;
            }
            fault.afterMs = static_cast<int>(seconds * 1000);
        }
        return fault;
    }
    // The target keeps its dot, "vb1.5", the form in which FlowPaths::setLeaking compares
    // addresses.
    if (kind == QLatin1String("leak") && parts.size() == 2) {
        fault.kind = ValveLeak;
        return fault;
    }
    *error = QStringLiteral("not a fault: %1 (stall:ADDR:SHARE, ignore:NODE:CH, mute:TARGET[:S], "
                            "leak:SENSOR:PPM[:S[:FOR]], exhaust-off[:S], leak:NODE.CH)")
                 .arg(text);
    return std::nullopt;
}
