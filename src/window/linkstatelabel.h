#pragma once

#include <functional>

#include <QLabel>

class Kavix;
class QTimer;

// The link state, shown for good in the status bar (a menu's status tip
// replaces only temporary messages); red while there is no link. Between
// attempts it counts down to the next one.
class LinkStateLabel : public QLabel
{
    Q_OBJECT

public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<qint64()>;

    explicit LinkStateLabel(Kavix *kavix, QWidget *parent = nullptr);

    bool showsLink() const { return linked; }
    // Tests count down on a clock of their own.
    void setClock(Clock clock);
    // Shows the seconds left to the next attempt; its timer calls it a few
    // times a second while one is due.
    void showCountdown();

private:
    void showState(const QString &text, bool isLinked);
    void countDownFrom(int ms);
    void keepWidestText(const QStringList &texts);
    QString server() const;

    Kavix *kavix;
    Clock clock;
    QTimer *countdown;
    qint64 nextAttemptAt = 0;
    bool linked = false;
};
