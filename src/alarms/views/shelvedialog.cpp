/*
 * Builds one form for two questions: the private constructor makes the widgets, while the public
 * one and outOfService choose the subject, the title and whether a duration is asked. Each edit of
 * the reason passes through showProblem, which shows what is wrong and locks or frees OK.
 * minutes() and reason() read the fields as they stand at the call.
 */
#include "alarms/views/shelvedialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "alarms/alarmshelf.h"

ShelveDialog::ShelveDialog(const QStringList &alarms, int defaultMinutes, int maxMinutes,
                           QWidget *parent)
    : ShelveDialog(alarms.join(QLatin1Char('\n')), true, defaultMinutes, maxMinutes, parent)
{
    setWindowTitle(tr("Shelve Alarms"));
}

ShelveDialog *ShelveDialog::outOfService(const QString &name, QWidget *parent)
{
    // The zeros go unread, since no spin box is built; a caller that passes no parent has to
    // delete the dialog.
    auto *dialog = new ShelveDialog(name, false, 0, 0, parent);
    dialog->setWindowTitle(tr("Out of Service"));
    return dialog;
}

ShelveDialog::ShelveDialog(const QString &what, bool withDuration, int defaultMinutes,
                           int maxMinutes, QWidget *parent)
    : QDialog(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *subject = new QLabel(what);
    subject->setObjectName(QStringLiteral("ShelveSubject"));
    // Names are shown as they are; automatic detection could take one with tags for rich text.
    subject->setTextFormat(Qt::PlainText);
    layout->addWidget(subject);
    auto *form = new QFormLayout;
    if (withDuration) {
        duration = new QSpinBox;
        duration->setObjectName(QStringLiteral("ShelveDuration"));
        duration->setRange(1, maxMinutes);
        // maxMinutes must be at least 1 here, as std::clamp needs ordered bounds; a default of 90
        // with a maximum of 60 starts at 60.
        duration->setValue(std::clamp(defaultMinutes, 1, maxMinutes));
        duration->setSuffix(tr(" min"));
        form->addRow(tr("Duration:"), duration);
    }
    reasonEdit = new QLineEdit;
    reasonEdit->setObjectName(QStringLiteral("ShelveReason"));
    reasonEdit->setMaxLength(AlarmShelf::maxReasonLength);
    reasonEdit->setPlaceholderText(tr("Why (required)"));
    form->addRow(tr("Reason:"), reasonEdit);
    layout->addLayout(form);
    problem = new QLabel;
    problem->setObjectName(QStringLiteral("ShelveProblem"));
    layout->addWidget(problem);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reasonEdit, &QLineEdit::textChanged, this, &ShelveDialog::showProblem);
    // Run once by hand, as an untouched field sends no textChanged and OK would start out enabled.
    showProblem();
}

int ShelveDialog::minutes() const
{
    // The spin box's range starts at 1, so 0 comes only from the out-of-service form.
    return duration ? duration->value() : 0;
}

QString ShelveDialog::reason() const
{
    return reasonEdit->text().simplified();
}

void ShelveDialog::showProblem()
{
    const QString text = AlarmShelf::reasonProblem(reasonEdit->text());
    problem->setText(text);
    buttons->button(QDialogButtonBox::Ok)->setEnabled(text.isEmpty());
}
