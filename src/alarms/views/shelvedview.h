#pragma once

#include <functional>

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
    // Asked instead of the shelf, when set: false with *error to refuse.
    using Unshelve =
        std::function<bool(const QString &source, const QString &kind, QString *error)>;
    void setUnshelve(const Unshelve &hook) { unshelve = hook; }

signals:
    void refused(const QString &reasons);

public slots:
    void unshelveSelected();

private slots:
    void showButton();

private:
    AlarmShelf *shelf;
    QTableView *view;
    QPushButton *unshelveButton;
    QString who;
    Unshelve unshelve;
};
