#pragma once

#include <QAbstractTableModel>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include "plant/alarmchange.h"

// The operator's alarm list. One alarm per kind and subject (a device or the
// link); it is active or cleared, acknowledged or not, and leaves the list
// once it is both cleared and acknowledged. Every change is journaled.
class AlarmModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Kind { AbnormalFlow, NoAnswer, NoLink };
    enum State { Normal, ActiveUnacknowledged, ActiveAcknowledged, ClearedUnacknowledged };
    enum Column { RaisedColumn, SourceColumn, TextColumn, StateColumn, AcknowledgedColumn };

    explicit AlarmModel(QObject *parent = nullptr);

    // `numbers` fill the text of the kind (set value and flow of an abnormal flow).
    void raise(Kind kind, const QObject *subject, const QString &source,
               const QStringList &numbers = {});
    void clear(Kind kind, const QObject *subject);
    void acknowledge(int row);
    void acknowledgeAll();

    State state(Kind kind, const QObject *subject) const;
    int activeCount() const;
    int unacknowledgedCount() const;
    bool isActive(const QObject *subject) const;
    bool isActiveUnacknowledged(const QObject *subject) const;
    // The text of the message log, untranslated.
    QString text(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    void alarmsChanged();
    // Each change of one alarm, as it happens; `device` is left to the plant.
    void alarmChanged(const QObject *subject, const AlarmChange &change);

private:
    struct Alarm
    {
        Kind kind;
        const QObject *subject;
        QString source;
        QStringList numbers;
        QDateTime raised;
        bool active;
        bool acknowledged;
    };

    int find(Kind kind, const QObject *subject) const;
    void journal(const char *what, const Alarm &alarm) const;
    void tell(const Alarm &alarm, State before);
    void rowChanged(int row);
    void removeAlarm(int row);
    static QString logText(const Alarm &alarm);
    static QString shownText(const Alarm &alarm);
    static QVariant cell(const Alarm &alarm, int column);

    QList<Alarm> alarms;
};
