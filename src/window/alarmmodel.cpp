#include "window/alarmmodel.h"

#include <algorithm>

#include <QBrush>
#include <QColor>

#include "app/logmessage.h"

AlarmModel::AlarmModel(QObject *parent) : QAbstractTableModel(parent) {}

void AlarmModel::raise(Kind kind, const QObject *subject, const QString &source,
                       const QStringList &numbers)
{
    const State before = state(kind, subject);
    const int row = find(kind, subject);
    if (row < 0) {
        beginInsertRows(QModelIndex(), static_cast<int>(alarms.size()),
                        static_cast<int>(alarms.size()));
        alarms.append(
            Alarm{kind, subject, source, numbers, QDateTime::currentDateTime(), true, false});
        endInsertRows();
        journal("Alarm", alarms.last());
        tell(alarms.last(), before);
        emit alarmsChanged();
        return;
    }
    Alarm &alarm = alarms[row];
    // Still active with the same numbers: nothing new to tell.
    if (alarm.active && alarm.numbers == numbers && alarm.source == source)
        return;
    if (!alarm.active) {
        alarm.raised = QDateTime::currentDateTime();
        alarm.acknowledged = false;
    }
    alarm.active = true;
    alarm.source = source;
    alarm.numbers = numbers;
    journal("Alarm", alarm);
    tell(alarm, before);
    rowChanged(row);
}

void AlarmModel::clear(Kind kind, const QObject *subject)
{
    const int row = find(kind, subject);
    if (row < 0 || !alarms.at(row).active)
        return;
    journal("Alarm cleared", alarms.at(row));
    const State before = state(kind, subject);
    const Alarm alarm = alarms.at(row);
    if (alarm.acknowledged) {
        removeAlarm(row);
        tell(alarm, before);
        return;
    }
    alarms[row].active = false;
    tell(alarm, before);
    rowChanged(row);
}

void AlarmModel::acknowledge(int row)
{
    if (row < 0 || row >= alarms.size() || alarms.at(row).acknowledged)
        return;
    journal("Alarm acknowledged", alarms.at(row));
    const Alarm alarm = alarms.at(row);
    const State before = state(alarm.kind, alarm.subject);
    if (!alarm.active) {
        removeAlarm(row);
        tell(alarm, before);
        return;
    }
    alarms[row].acknowledged = true;
    tell(alarm, before);
    rowChanged(row);
}

void AlarmModel::acknowledgeAll()
{
    // From the end: a removed row leaves the rows before it where they are.
    for (int row = static_cast<int>(alarms.size()) - 1; row >= 0; --row)
        acknowledge(row);
}

AlarmModel::State AlarmModel::state(Kind kind, const QObject *subject) const
{
    const int row = find(kind, subject);
    if (row < 0)
        return Normal;
    const Alarm &alarm = alarms.at(row);
    if (!alarm.active)
        return ClearedUnacknowledged;
    return alarm.acknowledged ? ActiveAcknowledged : ActiveUnacknowledged;
}

int AlarmModel::activeCount() const
{
    return static_cast<int>(
        std::count_if(alarms.cbegin(), alarms.cend(), [](const Alarm &a) { return a.active; }));
}

int AlarmModel::unacknowledgedCount() const
{
    return static_cast<int>(std::count_if(alarms.cbegin(), alarms.cend(),
                                          [](const Alarm &a) { return !a.acknowledged; }));
}

bool AlarmModel::isActive(const QObject *subject) const
{
    return std::any_of(alarms.cbegin(), alarms.cend(),
                       [subject](const Alarm &a) { return a.subject == subject && a.active; });
}

bool AlarmModel::isActiveUnacknowledged(const QObject *subject) const
{
    return std::any_of(alarms.cbegin(), alarms.cend(), [subject](const Alarm &a) {
        return a.subject == subject && a.active && !a.acknowledged;
    });
}

QString AlarmModel::text(int row) const
{
    return logText(alarms.at(row));
}

int AlarmModel::find(Kind kind, const QObject *subject) const
{
    for (int row = 0; row < alarms.size(); ++row)
        if (alarms.at(row).kind == kind && alarms.at(row).subject == subject)
            return row;
    return -1;
}

void AlarmModel::journal(const char *what, const Alarm &alarm) const
{
    logMessage(
        QStringLiteral("%1: [%2] %3").arg(QLatin1String(what), alarm.source, logText(alarm)));
}

void AlarmModel::tell(const Alarm &alarm, State before)
{
    AlarmChange change;
    change.kind = AlarmChange::Kind(alarm.kind);
    change.source = alarm.source;
    change.numbers = alarm.numbers;
    change.before = AlarmChange::State(before);
    change.after = AlarmChange::State(state(alarm.kind, alarm.subject));
    change.at = QDateTime::currentMSecsSinceEpoch();
    emit alarmChanged(alarm.subject, change);
}

void AlarmModel::rowChanged(int row)
{
    emit dataChanged(index(row, 0), index(row, AcknowledgedColumn));
    emit alarmsChanged();
}

void AlarmModel::removeAlarm(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    alarms.removeAt(row);
    endRemoveRows();
    emit alarmsChanged();
}

QString AlarmModel::logText(const Alarm &alarm)
{
    switch (alarm.kind) {
    case AbnormalFlow:
        return QStringLiteral("abnormal flow: set %1, flow %2")
            .arg(alarm.numbers.value(0), alarm.numbers.value(1));
    case NoAnswer:
        return QStringLiteral("no answer");
    case NoLink:
        return QStringLiteral("no link to the server");
    }
    return QString();
}

QString AlarmModel::shownText(const Alarm &alarm)
{
    switch (alarm.kind) {
    case AbnormalFlow:
        return tr("abnormal flow: set %1, flow %2")
            .arg(alarm.numbers.value(0), alarm.numbers.value(1));
    case NoAnswer:
        return tr("no answer");
    case NoLink:
        return tr("no link to the server");
    }
    return QString();
}

int AlarmModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(alarms.size());
}

int AlarmModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : AcknowledgedColumn + 1;
}

QVariant AlarmModel::cell(const Alarm &alarm, int column)
{
    switch (column) {
    case RaisedColumn:
        return alarm.raised.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case SourceColumn:
        return alarm.source;
    case TextColumn:
        return shownText(alarm);
    case StateColumn:
        return alarm.active ? tr("Active") : tr("Cleared");
    case AcknowledgedColumn:
        return alarm.acknowledged ? tr("Yes") : tr("No");
    }
    return QVariant();
}

QVariant AlarmModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= alarms.size())
        return QVariant();
    const Alarm &alarm = alarms.at(index.row());
    if (role == Qt::DisplayRole)
        return cell(alarm, index.column());
    // Active alarms stand out, unacknowledged ones the more.
    if (role == Qt::BackgroundRole && alarm.active)
        return QBrush(alarm.acknowledged ? QColor(255, 215, 215) : QColor(255, 150, 150));
    if (role == Qt::ForegroundRole && alarm.active)
        return QBrush(QColor(0, 0, 0));
    return QVariant();
}

QVariant AlarmModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case RaisedColumn:
        return tr("Raised");
    case SourceColumn:
        return tr("Source");
    case TextColumn:
        return tr("Text");
    case StateColumn:
        return tr("State");
    case AcknowledgedColumn:
        return tr("Acknowledged");
    }
    return QVariant();
}
