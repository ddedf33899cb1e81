/*
 * Turns the signals of the link into a text, a colour and a minimum width. A fixed state goes
 * through showState(), which ends a running countdown; a scheduled retry sets a deadline that the
 * timer compares with the clock at each tick. Both ways widen the field if their text needs it,
 * and nothing narrows it again.
 */
#include "window/linkstatelabel.h"

#include <chrono>

#include <QTimer>

#include "link/kavix.h"

namespace {

const char noLinkSheet[] = "background-color: rgb(204, 0, 0); color: rgb(255, 255, 255);";
// Often enough that the seconds shown are never a second late.
const int countdownTickMs = 200;

qint64 steadyMsecs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

LinkStateLabel::LinkStateLabel(Kavix *kavix, QWidget *parent)
    : QLabel(parent), kavix(kavix), clock(steadyMsecs), countdown(new QTimer(this))
{
    setObjectName(QStringLiteral("linkState"));
    setMargin(2);
    setToolTip(tr("Server %1").arg(server()));
    countdown->setInterval(countdownTickMs);
    // The interval only sets how often the text is refreshed; the seconds come from the clock, so
    // late ticks add no error.
    connect(countdown, &QTimer::timeout, this, &LinkStateLabel::showCountdown);
    // The field keeps its width whatever the state: the fields beside it stay put.
    keepWidestText({tr("connecting to %1").arg(server()),
                    tr("connected to %1 as %2").arg(server(), kavix->nodeName()),
                    tr("disconnected from %1").arg(server()),
                    tr("disconnected, next attempt in %1 s").arg(88)});
    showState(tr("connecting to %1").arg(server()), false);
    connect(kavix, &Kavix::attemptStarted, this,
            [this] { showState(tr("connecting to %1").arg(server()), false); });
    // The node name is asked for anew at each signal, from the member, since the parameter of the
    // same name is not captured.
    connect(kavix, &Kavix::ready, this, [this] {
        showState(tr("connected to %1 as %2").arg(server(), this->kavix->nodeName()), true);
    });
    connect(kavix, &Kavix::disconnected, this,
            [this] { showState(tr("disconnected from %1").arg(server()), false); });
    connect(kavix, &Kavix::retryScheduled, this, &LinkStateLabel::countDownFrom);
}

// A deadline already set was reckoned on the former clock, so a new clock belongs before the
// countdown.
void LinkStateLabel::setClock(Clock newClock)
{
    clock = std::move(newClock);
}

void LinkStateLabel::showState(const QString &text, bool isLinked)
{
    // Otherwise the next tick would write the countdown over this text.
    countdown->stop();
    linked = isLinked;
    setText(text);
    keepWidestText({text});
    setStyleSheet(isLinked ? QString() : QString::fromLatin1(noLinkSheet));
}

void LinkStateLabel::countDownFrom(int ms)
{
    // The deadline has to be set before the first text is made from it. Starting a running timer
    // restarts it.
    nextAttemptAt = clock() + ms;
    showCountdown();
    countdown->start();
}

void LinkStateLabel::showCountdown()
{
    // Rounded up, so 1 ms left shows 1 s and 1001 ms show 2 s; 0 appears only once the deadline is
    // reached. An overdue attempt stays at 0 until another state is shown.
    const qint64 left = qMax<qint64>(0, nextAttemptAt - clock());
    const qint64 seconds = (left + 999) / 1000;
    setText(tr("disconnected, next attempt in %1 s").arg(seconds));
    keepWidestText({text()});
}

void LinkStateLabel::keepWidestText(const QStringList &texts)
{
    // The margin and frame lie on both sides of the text, hence twice; the contents margins may
    // differ left and right.
    const int frame =
        2 * (margin() + frameWidth()) + contentsMargins().left() + contentsMargins().right();
    // Starting from the present minimum means the width can only grow.
    int widest = minimumWidth();
    for (const QString &shown : texts)
        widest = qMax(widest, fontMetrics().horizontalAdvance(shown) + frame);
    setMinimumWidth(widest);
}

QString LinkStateLabel::server() const
{
    return kavix->host() + QLatin1Char(':') + kavix->port();
}
