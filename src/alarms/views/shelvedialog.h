#pragma once

#include <QDialog>
#include <QStringList>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// Asks how long to shelve the chosen alarms and why; or, for a device taken
// out of service, only why. OK waits for a reason that will do.
class ShelveDialog : public QDialog
{
    Q_OBJECT

public:
    ShelveDialog(const QStringList &alarms, int defaultMinutes, int maxMinutes,
                 QWidget *parent = nullptr);
    static ShelveDialog *outOfService(const QString &name, QWidget *parent = nullptr);

    int minutes() const;
    QString reason() const;

private slots:
    void showProblem();

private:
    ShelveDialog(const QString &what, bool withDuration, int defaultMinutes, int maxMinutes,
                 QWidget *parent);

    QSpinBox *duration = nullptr;
    QLineEdit *reasonEdit;
    QLabel *problem;
    QDialogButtonBox *buttons;
};
