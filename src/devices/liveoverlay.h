#pragma once

#include <QWidget>

// Lies over a device's panel and marks values that are not live: washed out
// with a dashed frame while there is no link, hatched while the device node
// does not answer. Clicks go through to the panel.
class LiveOverlay : public QWidget
{
    Q_OBJECT

public:
    explicit LiveOverlay(QWidget *panel);

    void showState(bool linked, bool answering);
    bool marksLinkDown() const { return !linked; }
    bool marksNotAnswering() const { return !answering; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void cover();

    bool linked = true;
    bool answering = true;
};
