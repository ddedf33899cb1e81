#pragma once

#include <QString>
#include <QWidget>

class AlarmShelf;
class QPushButton;
class QTableView;

// The "Shelved" tab: the shelved alarms with who, why and until when, and
// "Unshelve" for the chosen ones.
class ShelvedView : public QWidget
{
    Q_OBJECT

public:
    explicit ShelvedView(AlarmShelf *shelf, QWidget *parent = nullptr);

    // Who stands at the panel, for the history.
    void setOperator(const QString &name) { who = name; }

public slots:
    void unshelveSelected();

private slots:
    void showButton();

private:
    AlarmShelf *shelf;
    QTableView *view;
    QPushButton *unshelveButton;
    QString who;
};
