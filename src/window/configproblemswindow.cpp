/*
 * Shows the given problem lines as one read-only text, which can still be selected and copied,
 * beside the running panel. The lines are joined at construction, so a changed list needs a new
 * window.
 */
#include "window/configproblemswindow.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QVBoxLayout>

ConfigProblemsWindow::ConfigProblemsWindow(const QStringList &problems, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("configProblems"));
    setWindowTitle(tr("Configuration problems"));
    setWindowModality(Qt::NonModal);
    auto *layout = new QVBoxLayout(this);
    auto *intro = new QLabel(tr("The start-up skipped or doubts these lines of the "
                                "configuration. Mend them in the file and start the panel "
                                "again."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    list = new QPlainTextEdit(problems.join(QLatin1Char('\n')));
    list->setObjectName(QStringLiteral("problemList"));
    list->setReadOnly(true);
    list->setLineWrapMode(QPlainTextEdit::NoWrap);
    list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(list);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // Close has the reject role, so the button box emits rejected for it, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // Wide enough for a file name and a line, never wider than the screen.
    const QSize room = screen()->availableGeometry().size() * 9 / 10;
    // On a screen with 800 by 600 free, room is 720 by 540 and the width drops from 760 to 720.
    // The minimum size comes last and wins over both.
    resize(QSize(760, 300).boundedTo(room).expandedTo(minimumSizeHint()));
}

QString ConfigProblemsWindow::listedText() const
{
    return list->toPlainText();
}
