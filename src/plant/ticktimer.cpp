#include "plant/ticktimer.h"

TickTimer::TickTimer(QObject *parent) : QTimer(parent), tickTimer(new QTimer)
{
    // Coarse timers round long intervals up to whole seconds, which pushes the
    // remaining time of the longest interval past an int.
    setTimerType(Qt::PreciseTimer);
    tickTimer->setSingleShot(false);
    tickTimer->setInterval(1000);
    connect(tickTimer, &QTimer::timeout, this, &TickTimer::tickTimerTimeout);
    // Made before any user connects timeout(), so ticks end before the expiry is seen.
    connect(this, &QTimer::timeout, tickTimer, &QTimer::stop);
}

TickTimer::~TickTimer()
{
    tickTimer->deleteLater();
}

void TickTimer::startCountdown()
{
    start();
    tickTimer->start();
}

void TickTimer::stopCountdown()
{
    stop();
    tickTimer->stop();
}

void TickTimer::tickTimerTimeout()
{
    emit tick(remainingTime());
}
