#pragma once

#include <QLabel>

class Kavix;

// The link state, shown for good in the status bar (a menu's status tip
// replaces only temporary messages); red while there is no link.
class LinkStateLabel : public QLabel
{
    Q_OBJECT

public:
    explicit LinkStateLabel(Kavix *kavix, QWidget *parent = nullptr);

    bool showsLink() const { return linked; }

private:
    void showState(const QString &text, bool isLinked);

    Kavix *kavix;
    bool linked = false;
};
