/*
 * Simulates a flow that approaches its target exponentially. Commands and changes of the gas path
 * alter what aim returns and call startMoving, which runs the ticker; step then advances the flow,
 * publishes readings that moved enough, and stops the ticker once the flow is within band of the
 * target. advance works from the time really elapsed, so a GetValue between two ticks gets an
 * up-to-date flow. The running ticker is also the mark of an unsettled flow.
 */
#include "kavixdevices/flowcontroller.h"

#include <algorithm>
#include <cmath>

#include <QRandomGenerator>
#include <QTimer>

#include "kavixdevices/devicelog.h"

namespace {

// Six significant digits: 33.3333333 is sent as 33.3333, and 1000000 as 1e+06.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// Below this a flow counts as zero, whatever the device's range.
const double minBand = 1e-3;

} // namespace

FlowController::FlowController(QString address, Behaviour behaviour, QObject *parent)
    : QObject(parent), deviceAddress(std::move(address)), behaviour(behaviour),
      ticker(new QTimer(this))
{
    // An interval of 0 would fire on each pass of the event loop.
    ticker->setInterval(std::max(1, behaviour.tickMs));
    connect(ticker, &QTimer::timeout, this, &FlowController::step);
}

double FlowController::aim() const
{
    // A closed mode or a blocked path overrides the set value but does not erase it, so the flow
    // returns to it later. With a set value of 50 and a share of 0.5 the target is 25.
    return runMode == 2 || !pathOpen ? 0.0 : sv * stallShare;
}

void FlowController::setPathOpen(bool open)
{
    if (open == pathOpen)
        return;
    pathOpen = open;
    deviceLog(open ? QStringLiteral("%1: the gas has a way through again").arg(deviceAddress)
                   : QStringLiteral("%1: no way through for the gas").arg(deviceAddress));
    startMoving();
}

// Settled within a thousandth of the move, so a big step still ends soon.
double FlowController::band() const
{
    // For a fall from 100 to 0 the target alone would leave just minBand. The flow at the start of
    // the move makes the band 0.1, reached after about 7 time constants instead of 11.5.
    return std::max(minBand, 1e-3 * std::max(std::abs(aim()), std::abs(pvAtChange)));
}

bool FlowController::isSettled() const
{
    return !ticker->isActive();
}

double FlowController::presentValue()
{
    // Advancing here does not bend the curve: two partial decays multiply to the same factor as
    // one over the whole time.
    if (ticker->isActive())
        advance();
    return noisy();
}

double FlowController::noisy() const
{
    // In proportion to the target, so a flow aimed at 0 has no noise. With a share of 0.002 and a
    // target of 50 the reading varies by up to 0.1 either way.
    const double amplitude = behaviour.noise * std::abs(aim());
    const double noise = amplitude * (2.0 * QRandomGenerator::global()->generateDouble() - 1.0);
    return std::max(0.0, pv + noise);
}

DeviceAnswer FlowController::handle(const QString &cmd, const QStringList &params)
{
    DeviceAnswer answer;
    // Stays true for a bad parameter as well: that gets an "Er:" reply, while an unknown command
    // is marked as not understood.
    answer.understood = true;
    if (cmd == QLatin1String("GetValue")) {
        answer.reply = QStringLiteral("@GetValue ") + number(presentValue());
    } else if (cmd == QLatin1String("GetSettingValue")) {
        answer.reply = QStringLiteral("@GetSettingValue ") + number(sv);
    } else if (cmd == QLatin1String("SetRunMode")) {
        bool ok = false;
        const int mode = params.value(0).toInt(&ok);
        if (!ok || (mode != 1 && mode != 2)) {
            answer.reply = QStringLiteral("@SetRunMode Er:mode must be 1 or 2");
            return answer;
        }
        // Repeating the current mode is answered but does not start a new move.
        if (mode != runMode) {
            runMode = mode;
            startMoving();
        }
        answer.reply = QStringLiteral("@SetRunMode %1").arg(mode);
    } else if (cmd == QLatin1String("SetValue")) {
        bool ok = false;
        const double value = params.value(0).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0) {
            answer.reply = QStringLiteral("@SetValue Er:value must be a number of 0 or more");
            return answer;
        }
        // Stored and announced in mode 2 too, where the target remains 0; the flow heads for it
        // once mode 1 is set.
        sv = value;
        startMoving();
        answer.reply = QStringLiteral("@SetValue ") + number(sv);
        answer.events << QStringLiteral("_ChangedSettingValue ") + number(sv);
    } else {
        answer.understood = false;
    }
    return answer;
}

void FlowController::startMoving()
{
    // While settled, the clock still counts from the last step, so advancing would apply the whole
    // idle time and make the flow jump.
    if (ticker->isActive())
        advance();
    pvAtChange = pv;
    clock.start();
    ticker->start();
}

// Moves the flow to where the lag has brought it by now.
void FlowController::advance()
{
    const double target = aim();
    const qint64 elapsed = clock.restart();
    // Also avoids dividing by zero. Otherwise, with a lag of 1000 ms and 250 ms elapsed, a flow
    // going from 0 to 100 keeps 0.78 of its distance and stands at 22.
    if (behaviour.lagMs <= 0)
        pv = target;
    else
        pv = target + (pv - target) * std::exp(-double(elapsed) / behaviour.lagMs);
}

void FlowController::step()
{
    advance();
    const double target = aim();
    // An exponential approach does not reach its target by itself, so the last bit is closed here.
    // The final value is published without noise, and not at all if it was the last one sent.
    if (std::abs(pv - target) <= band()) {
        pv = target;
        ticker->stop();
        if (pv != lastPublished) {
            lastPublished = pv;
            emit event(QStringLiteral("_ChangedValue ") + number(pv));
        }
        deviceLog(QStringLiteral("%1 settled at %2").arg(deviceAddress, number(pv)));
        return;
    }
    const double reading = noisy();
    // Compared with the last published reading, not the last tick, so slow changes add up until
    // they are worth an event.
    if (std::abs(reading - lastPublished) > band()) {
        lastPublished = reading;
        emit event(QStringLiteral("_ChangedValue ") + number(reading));
    }
}
