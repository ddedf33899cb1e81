#pragma once

#include <optional>

#include <QFrame>

class QLabel;
class QPushButton;
class SensorBar;
class SensorState;

// One sensor at the panel: its name, value and unit, the bar, the state in
// words and, while a trip of it stands, "Reset Trip".
class SensorPanel : public QFrame
{
    Q_OBJECT

public:
    explicit SensorPanel(const SensorState &state, QWidget *parent = nullptr);

    // After every change of the state or of the sensor's trips.
    void showState(const SensorState &state, bool tripped);
    // A pressure tied to a source: how full it is and how long it lasts.
    void showSupply(std::optional<double> fill, std::optional<qint64> secondsToEmpty);
    // The state in the operator's words.
    static QString stateText(const QString &stateWord);
    static QString supplyText(std::optional<double> fill, std::optional<qint64> secondsToEmpty);

signals:
    void resetTripRequested(const QString &sensor);

private:
    QString name;
    QLabel *valueLabel;
    QLabel *stateLabel;
    QLabel *supplyLabel = nullptr;
    SensorBar *bar;
    QPushButton *resetButton;
};
