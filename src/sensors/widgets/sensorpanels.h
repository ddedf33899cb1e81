#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>
#include <QWidget>

class QMessageBox;
class SensorPanel;
class SensorPlant;

// A panel for every sensor of the plant, kept up to date from the sensors on
// the link. "Reset Trip" at a panel goes to the trips; a trip, and a reset
// that is refused, are told in a box that does not block the panel.
class SensorPanels : public QWidget
{
    Q_OBJECT

public:
    // Panels side by side, this many in a row.
    static constexpr int perRow = 6;

    explicit SensorPanels(SensorPlant *sensors, QWidget *parent = nullptr);
    ~SensorPanels() override;

    // Who resets a trip at the panel, for the journal.
    void setOperatorName(const std::function<QString()> &name) { operatorName = name; }
    // By sensor position; null for a skipped line.
    SensorPanel *panel(int sensor) const { return panels.value(sensor); }
    QMessageBox *messageBox() const { return box.get(); }
    // In the box, which does not block the panel.
    void tell(const QString &text);

private:
    void showSensor(int sensor);
    void resetAsked(const QString &sensor);

    SensorPlant *sensors;
    QList<SensorPanel *> panels;
    std::unique_ptr<QMessageBox> box;
    std::function<QString()> operatorName;
};
