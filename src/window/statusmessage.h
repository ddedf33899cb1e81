#pragma once

#include <QLabel>
#include <QString>

class QTimer;

// The status bar's temporary message: it takes the room left of the fixed
// fields and never more, elided with "…" when longer, whole in its tooltip.
class StatusMessage : public QLabel
{
    Q_OBJECT

public:
    explicit StatusMessage(QWidget *parent = nullptr);

    // Replaces the message; it goes after timeoutMs, or stays for 0.
    void showMessage(const QString &text, int timeoutMs = 0);
    void clearMessage();
    QString message() const { return whole; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();

    QString whole;
    QTimer *timeout;
};
