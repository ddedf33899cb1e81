#include "kavixdevices/fault.h"

#include <cmath>

#include <QStringList>

std::optional<Fault> Fault::parse(const QString &text, QString *error)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    const QString kind = parts.value(0);
    Fault fault;
    fault.target = parts.value(1);
    if (fault.target.isEmpty()) {
        *error = QStringLiteral("fault %1 names no device").arg(text);
        return std::nullopt;
    }
    bool ok = false;
    if (kind == QLatin1String("stall") && parts.size() == 3) {
        fault.kind = Stall;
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
    *error = QStringLiteral("not a fault: %1 (stall:ADDR:SHARE, ignore:NODE:CH, mute:TARGET[:S])")
                 .arg(text);
    return std::nullopt;
}
