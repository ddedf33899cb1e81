/*
 * Shows one sensor as a small framed grid: name and value on top, the bar below, then the state
 * and the reset button. The owner pushes each new state in through showState(), and showSupply()
 * adds a further row for a source. The panel decides nothing about trips: a click only emits the
 * sensor's name, and the button follows the flag it is given.
 */
#include "sensors/widgets/sensorpanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "sensors/sensorstate.h"
#include "sensors/widgets/sensorbar.h"

SensorPanel::SensorPanel(const SensorState &state, QWidget *parent)
    : QFrame(parent), name(state.sensor().name), valueLabel(new QLabel(this)),
      stateLabel(new QLabel(this)), bar(new SensorBar(state.sensor(), this)),
      resetButton(new QPushButton(tr("Reset Trip"), this))
{
    setObjectName(QStringLiteral("SensorPanel"));
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(name, this), 0, 0);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(valueLabel, 0, 1);
    layout->addWidget(bar, 1, 0, 1, 2);
    layout->addWidget(stateLabel, 2, 0);
    layout->addWidget(resetButton, 2, 1);
    connect(resetButton, &QPushButton::clicked, this, [this] { emit resetTripRequested(name); });
    // Starts as not tripped, with the button disabled, until the owner calls showState() with the
    // real flag.
    showState(state, false);
}

void SensorPanel::showState(const SensorState &state, bool tripped)
{
    const QString unit = state.sensor().unit;
    QString value = QStringLiteral("---");
    if (state.value()) {
        // Four significant digits: 12.3456 reads "12.35".
        value = QString::number(*state.value(), 'g', 4);
        // A switch's unit is written "-".
        if (unit != QLatin1String("-"))
            value += QLatin1Char(' ') + unit;
    }
    valueLabel->setText(value);
    bar->setValue(state.value());
    QString text = stateText(state.stateWord());
    if (tripped)
        text = tr("Tripped: %1").arg(text);
    stateLabel->setText(text);
    resetButton->setEnabled(tripped);
}

void SensorPanel::showSupply(std::optional<double> fill, std::optional<qint64> secondsToEmpty)
{
    // The row is made at the first call, so a sensor without a source keeps no empty line.
    if (!supplyLabel) {
        supplyLabel = new QLabel(this);
        // The cast holds because the constructor installs a QGridLayout.
        static_cast<QGridLayout *>(layout())->addWidget(supplyLabel, 3, 0, 1, 2);
    }
    supplyLabel->setText(supplyText(fill, secondsToEmpty));
}

QString SensorPanel::supplyText(std::optional<double> fill, std::optional<qint64> secondsToEmpty)
{
    if (!fill)
        return tr("Fill ---");
    const QString percent = QString::number(qRound(*fill));
    if (!secondsToEmpty)
        return tr("Fill %1 %").arg(percent);
    // Rounds up to whole minutes: 61 s gives 2 min, and 3601 s gives 61 minutes, shown as "1 h 01
    // min". Zero seconds stays "0 min".
    const qint64 minutes = (*secondsToEmpty + 59) / 60;
    const QString time =
        minutes < 60
            ? tr("%1 min").arg(minutes)
            : tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return tr("Fill %1 %, empty in %2").arg(percent, time);
}

QString SensorPanel::stateText(const QString &word)
{
    if (word == QLatin1String("HH"))
        return tr("High-high");
    if (word == QLatin1String("H"))
        return tr("High");
    if (word == QLatin1String("L"))
        return tr("Low");
    if (word == QLatin1String("LL"))
        return tr("Low-low");
    if (word == QLatin1String("GOOD"))
        return tr("Good");
    if (word == QLatin1String("BAD"))
        return tr("Bad");
    if (word == QLatin1String("NO_ANSWER"))
        return tr("No answer");
    if (word == QLatin1String("NO_VALUE"))
        return tr("No value yet");
    // Any word not listed above ends here, so a new state word needs its own branch or it reads as
    // normal.
    return tr("Normal");
}
