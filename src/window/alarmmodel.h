#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "alarms/alarmclock.h"
#include "alarms/alarmdelays.h"
#include "alarms/alarmpriorities.h"
#include "access/accessaction.h"
#include "alarms/alarmtransition.h"
#include "plant/alarmchange.h"

class AlarmFlood;
class AlarmShelf;
class OutOfServiceList;

// The operator's alarm list. One alarm per kind and subject (a device or the
// link); it is active or cleared, acknowledged or not, and leaves the list
// once it is both cleared and acknowledged. Every change is journaled.
// Listed by state, then priority, then time (newest first); in a flood the
// alarms of one source stand together. Shelved alarms and those of a device
// out of service are kept aside: not listed, not counted.
class AlarmModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // As AlarmChange's kinds.
    enum Kind {
        AbnormalFlow,
        NoAnswer,
        NoLink,
        SensorHighHigh,
        SensorHigh,
        SensorLow,
        SensorLowLow,
        SensorBad,
        SupplyLow,
        SupplyEmpty
    };
    static constexpr Kind kinds[] = {AbnormalFlow, NoAnswer,   NoLink,       SensorHighHigh,
                                     SensorHigh,   SensorLow,  SensorLowLow, SensorBad,
                                     SupplyLow,    SupplyEmpty};
    enum State { Normal, ActiveUnacknowledged, ActiveAcknowledged, ClearedUnacknowledged };
    enum Column {
        RaisedColumn,
        PriorityColumn,
        SourceColumn,
        TextColumn,
        StateColumn,
        AcknowledgedColumn,
        ReturnedColumn
    };
    // The priority of a row, for views that mark it.
    static constexpr int PriorityRole = Qt::UserRole + 1;

    explicit AlarmModel(QObject *parent = nullptr, const AlarmClock *clock = AlarmClock::system());

    // Read once, before the first alarm.
    void setPriorities(const AlarmPriorities &priorities);
    const AlarmPriorities &alarmPriorities() const { return priorities; }
    void setDelays(const AlarmDelays::Delays &delays);
    void setShelveMaxMinutes(int minutes);
    // Who stands at the panel, for the history.
    void setOperator(const QString &name) { who = name; }
    // Asked before each action of the operator at the panel (not before a
    // client's request): the reason to refuse it, or an empty text.
    using PanelGuard = std::function<QString(AccessAction action)>;
    void setPanelGuard(const PanelGuard &guard) { panelGuard = guard; }
    QString operatorName() const { return who; }

    // `numbers` fill the text of the kind (set value and flow of an abnormal flow).
    void raise(Kind kind, const QObject *subject, const QString &source,
               const QStringList &numbers = {});
    void clear(Kind kind, const QObject *subject);
    void acknowledge(int row);
    void acknowledgeAll();
    // Every listed alarm of the source; false when none is listed.
    bool acknowledgeSource(const QString &source);

    // False, with *error for the operator, when the shelf refuses.
    bool shelve(int row, int minutes, const QString &reason, QString *error);
    // False, with *error, only when the rules refuse it.
    bool unshelve(const QString &source, const QString &kind, QString *error);
    bool takeOutOfService(const QString &name, const QString &reason, QString *error);
    bool putInService(const QString &name);
    bool isOutOfService(const QString &name) const;
    // The alarms listed when the panel ended, shown until their sources answer.
    void restore(const QList<AlarmTransition> &listed);
    void sourceAnswered(const QString &source);

    State state(Kind kind, const QObject *subject) const;
    int activeCount() const;
    int unacknowledgedCount() const;
    // Unacknowledged High alarms of this run, which sound.
    int unacknowledgedHighCount() const;
    bool isActive(const QObject *subject) const;
    bool isActiveUnacknowledged(const QObject *subject) const;
    // The most urgent active alarm of the subject; High when there is none.
    AlarmTransition::Priority priority(const QObject *subject) const;
    AlarmTransition::Priority highestActivePriority() const;
    bool isUnacknowledged(int row) const;
    bool inFlood() const;
    // The text of the message log, untranslated.
    QString text(int row) const;
    // The row of a listed alarm, -1 for none.
    int rowOf(const QString &source, const QString &kind) const
    {
        return findBy(alarms, source, kind);
    }
    // The listed alarms, each as its last step, in the order of the list.
    QList<AlarmTransition> listed() const;

    AlarmShelf *shelf() const { return shelved; }
    OutOfServiceList *outOfServiceList() const { return outOfService; }
    AlarmFlood *flood() const { return floods; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    static QString kindWord(Kind kind);

signals:
    void alarmsChanged();
    // Each change of one alarm, as it happens; `device` is left to the plant.
    void alarmChanged(const QObject *subject, const AlarmChange &change);
    void floodChanged(bool inFlood);

private:
    struct Alarm
    {
        Kind kind = AbnormalFlow;
        const QObject *subject = nullptr;
        QString source;
        QStringList numbers;
        QDateTime raised;
        bool active = true;
        bool acknowledged = false;
        AlarmTransition::Priority priority = AlarmTransition::High;
        QDateTime returned;
        // Listed when the panel ended; no subject until its source answers.
        bool atStartup = false;
        quint64 id = 0;
    };
    struct Pending
    {
        const QObject *subject;
        QStringList numbers;
    };

    void raiseNow(const AlarmTransition &condition);
    void clearNow(const AlarmTransition &condition);
    void raiseHidden(int index, const QStringList &numbers);
    void clearHidden(int index);
    void insertAlarm(const Alarm &alarm);
    void updateListed(int row, const QString &source, const QStringList &numbers);
    int find(Kind kind, const QObject *subject) const;
    int findHidden(Kind kind, const QObject *subject) const;
    int findBy(const QList<Alarm> &list, const QString &source, const QString &kind) const;
    void dropRestored(Kind kind, const QString &source);
    bool keptAside(const QString &source, const QString &kind) const;
    void setAside(int row);
    void bringBack(const QString &source, const QString &kind);
    void journal(const char *what, const Alarm &alarm) const;
    QString refusalOf(AccessAction action) const;
    void acknowledgeRow(int row);
    void tell(const Alarm &alarm, State before, State after);
    static State stateOf(const Alarm &alarm);
    void rowChanged(int row);
    void removeAlarm(int row);
    void resort();
    bool listedBefore(const Alarm &a, const Alarm &b) const;
    AlarmTransition conditionOf(Kind kind, const QString &source) const;
    static AlarmTransition stepOf(const Alarm &alarm);
    static QString logText(const Alarm &alarm);
    static QString sensorLogText(Kind kind, const QStringList &numbers);
    static QString shownText(const Alarm &alarm);
    QVariant cell(const Alarm &alarm, int column) const;
    static QVariant background(const Alarm &alarm);

    const AlarmClock *clock;
    AlarmPriorities priorities;
    AlarmDelays *delays;
    AlarmShelf *shelved;
    OutOfServiceList *outOfService;
    AlarmFlood *floods;
    QString who;
    PanelGuard panelGuard;
    QList<Alarm> alarms;
    // Shelved or out of service.
    QList<Alarm> aside;
    // What the delays hold back, by kind and source.
    QHash<QString, Pending> pending;
    quint64 nextId = 1;
};
