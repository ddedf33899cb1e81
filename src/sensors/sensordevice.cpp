/*
 * Feeds one sensor's state from the link. When the link is ready it sends its opening messages,
 * asks for the value and starts the timer, which asks again at each tick. Messages from the
 * sensor's own address go into SensorState, and the alarm steps that come back are emitted before
 * changed().
 */
#include "sensors/sensordevice.h"

#include <QTimer>

#include "link/kavix.h"
#include "link/smsg.h"

SensorDevice::SensorDevice(const SensorDescription::Sensor &sensor, Kavix *link,
                           const AlarmClock *clock, QObject *parent)
    : QObject(parent), sensorState(sensor, clock), link(link), pollTimer(new QTimer(this))
{
    pollTimer->setInterval(defaultPollMs);
    connect(pollTimer, &QTimer::timeout, this, &SensorDevice::poll);
    // Without a link the timer is never started, so poll() can use the link unchecked.
    if (!link)
        return;
    connect(link, &Kavix::ready, this, &SensorDevice::linked);
    connect(link, &Kavix::linkLost, pollTimer, &QTimer::stop);
    connect(link, &Kavix::AnsGetValue, this, &SensorDevice::take);
    connect(link, &Kavix::EvChangedValue, this, &SensorDevice::take);
    if (link->isLinked())
        linked();
}

QString SensorDevice::address() const
{
    const SensorDescription::Sensor &sensor = sensorState.sensor();
    return sensor.devChannel.isEmpty() ? sensor.devNode
                                       : sensor.devNode + QLatin1Char('.') + sensor.devChannel;
}

void SensorDevice::setPollInterval(int ms)
{
    pollTimer->setInterval(ms > 0 ? ms : defaultPollMs);
}

void SensorDevice::linked()
{
    const QString system = QStringLiteral("System");
    const QString flgon = QStringLiteral("flgon");
    link->send(name(), system, flgon, sensorState.sensor().devNode);
    if (!sensorState.sensor().devChannel.isEmpty())
        link->send(name(), system, flgon, address());
    link->send(name(), address(), QStringLiteral("GetValue"), QString());
    // The first poll judges the first question.
    answeredSincePoll = false;
    unansweredPolls = 0;
    pollTimer->start();
}

void SensorDevice::poll()
{
    if (!link->isLinked())
        return;
    // The first silent tick counts 1, the second 2 and reports no answer, about two seconds after
    // connecting at the default poll. The count then stays at 2 until a message resets it.
    if (!answeredSincePoll && unansweredPolls < 2 && ++unansweredPolls == 2)
        setAnswering(false);
    answeredSincePoll = false;
    link->send(name(), address(), QStringLiteral("GetValue"), QString());
}

bool SensorDevice::isFromDevice(const SMsg &msg) const
{
    const SensorDescription::Sensor &sensor = sensorState.sensor();
    // A sensor without a channel takes only messages whose sub-address is empty as well.
    return msg.fromNode == sensor.devNode && msg.fromSub == sensor.devChannel;
}

void SensorDevice::take(const SMsg &msg)
{
    if (!isFromDevice(msg))
        return;
    answeredSincePoll = true;
    unansweredPolls = 0;
    // Must precede takeAnswer(), which recomputes the answer alarm from this flag. A returning
    // sensor therefore emits changed() twice, first with its old reading.
    setAnswering(true);
    pass(sensorState.takeAnswer(msg.paramList));
    emit changed();
}

void SensorDevice::setAnswering(bool answering)
{
    if (sensorState.answering() == answering)
        return;
    pass(sensorState.setAnswering(answering));
    emit changed();
}

void SensorDevice::pass(const QList<AlarmTransition> &steps)
{
    for (const AlarmTransition &step : steps)
        emit alarmStepped(step);
}
