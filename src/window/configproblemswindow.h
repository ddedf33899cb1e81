#pragma once

#include <QDialog>
#include <QStringList>

class QPlainTextEdit;

// The configuration lines the start-up skipped or doubts, one "FILE:LINE:
// text" each, in a window that leaves the panel usable.
class ConfigProblemsWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ConfigProblemsWindow(const QStringList &problems, QWidget *parent = nullptr);

    QString listedText() const;

private:
    QPlainTextEdit *list = nullptr;
};
