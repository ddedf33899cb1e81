/*
 * Writes each alarm step to an SQLite table and also to a bounded list in memory, which answers
 * the queries once the database has failed. Nothing is stored before open(), which sets up the
 * tables, cuts old rows and reads the list the run before left behind. A statement that fails in
 * execute(), insert() or cut() ends in fail(), which clears `stored`; from then on steps are
 * recorded and queried in memory only.
 */
#include "alarms/alarmhistory.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// A second panel on the same file may hold it briefly; never longer.
const char connectOptions[] = "QSQLITE_BUSY_TIMEOUT=200";
constexpr qint64 cutEverySeconds = 3600;
// insert() binds its values and select() reads value(0) to value(7) in this order, so a change
// here needs both of them and tableStatement() changed too.
const char columns[] = "time_ms, source, kind, priority, state, text, who, reason";

QString tableStatement(const char *table)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (time_ms INTEGER NOT NULL,"
                          " source TEXT NOT NULL, kind TEXT NOT NULL, priority TEXT NOT NULL,"
                          " state TEXT NOT NULL, text TEXT NOT NULL, who TEXT NOT NULL,"
                          " reason TEXT NOT NULL)")
        .arg(QLatin1String(table));
}

// A LIKE pattern that matches `part` anywhere, taken literally.
QString containing(QString part)
{
    // The backslash goes first, or it would double the ones added for % and _. A search for 50%_a
    // becomes %50\%\_a%, which needs ESCAPE '\' in the statement.
    part.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    part.replace(QLatin1Char('%'), QLatin1String("\\%"));
    part.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + part + QLatin1Char('%');
}

// The counterpart in memory of the conditions in query(): `from` is included and `to` is not, so
// neighbouring periods share no step. An empty source or text is contained in every string and so
// lets all pass.
bool matches(const AlarmTransition &t, const AlarmHistory::Filter &filter)
{
    return (!filter.from.isValid() || t.time >= filter.from) &&
           (!filter.to.isValid() || t.time < filter.to) &&
           t.source.contains(filter.source, Qt::CaseInsensitive) &&
           t.text.contains(filter.text, Qt::CaseInsensitive) &&
           (filter.priority < 0 || t.priority == filter.priority);
}

} // namespace

// Qt's connection names count for the whole program; the address in the name keeps two histories
// alive at the same time from sharing one.
AlarmHistory::AlarmHistory(Options options, const AlarmClock *clock, QObject *parent)
    : QObject(parent), opts(std::move(options)), clock(clock),
      connection(QStringLiteral("alarmhistory-%1").arg(quintptr(this), 0, 16))
{
}

AlarmHistory::~AlarmHistory()
{
    // Qt wants no handle in use when a connection is removed: the one that closes it is a
    // temporary, gone at the end of its statement. The `false` keeps database() from opening the
    // connection anew.
    if (QSqlDatabase::contains(connection)) {
        QSqlDatabase::database(connection, false).close();
        QSqlDatabase::removeDatabase(connection);
    }
}

bool AlarmHistory::open()
{
    {
        // This handle ends with the block; later calls look the connection up by name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        if (!db.isValid()) {
            fail(QStringLiteral("no SQLite driver"));
            return false;
        }
        db.setDatabaseName(opts.path);
        db.setConnectOptions(QLatin1String(connectOptions));
        if (!db.open()) {
            fail(db.lastError().text());
            return false;
        }
    }
    // Set before the statements run: one that fails takes it back through fail(), and cut()
    // deletes only while it is set.
    stored = true;
    // One write per transition: without a flush to the disk each time (the
    // log of the database still keeps it whole after a crash).
    if (!execute(QStringLiteral("PRAGMA journal_mode=WAL")) ||
        !execute(QStringLiteral("PRAGMA synchronous=NORMAL")) ||
        !execute(tableStatement("transitions")) ||
        !execute(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS transitions_time ON transitions (time_ms)")) ||
        !execute(tableStatement("listed")))
        return false;
    cut();
    listed = select(
        QStringLiteral("SELECT %1 FROM listed ORDER BY rowid").arg(QLatin1String(columns)), {});
    // cut() may have failed after the tables were set up, so the answer is not simply true.
    return stored;
}

void AlarmHistory::record(const AlarmTransition &step)
{
    // Kept in memory even while the database works, so that a failure in mid-run still leaves the
    // latest steps to query.
    memory.append(step);
    if (memory.size() > opts.memoryKept)
        memory.removeFirst();
    if (stored) {
        insert(QStringLiteral("transitions"), step);
        if (lastCut.secsTo(clock->now()) >= cutEverySeconds)
            cut();
    }
    emit recorded(step);
}

QList<AlarmTransition> AlarmHistory::query(const Filter &filter) const
{
    if (!stored)
        return queryMemory(filter);
    // WHERE 1 holds for each row, so every condition can begin with AND. The values must be added
    // in the order of their question marks.
    QString statement =
        QStringLiteral("SELECT %1 FROM transitions WHERE 1").arg(QLatin1String(columns));
    QVariantList values;
    if (filter.from.isValid()) {
        statement += QLatin1String(" AND time_ms >= ?");
        values << filter.from.toMSecsSinceEpoch();
    }
    if (filter.to.isValid()) {
        statement += QLatin1String(" AND time_ms < ?");
        values << filter.to.toMSecsSinceEpoch();
    }
    if (!filter.source.isEmpty()) {
        statement += QLatin1String(" AND source LIKE ? ESCAPE '\\'");
        values << containing(filter.source);
    }
    if (!filter.text.isEmpty()) {
        statement += QLatin1String(" AND text LIKE ? ESCAPE '\\'");
        values << containing(filter.text);
    }
    if (filter.priority >= 0) {
        statement += QLatin1String(" AND priority = ?");
        values << AlarmTransition::priorityName(AlarmTransition::Priority(filter.priority));
    }
    // rowid settles steps of the same millisecond: the one written later comes first, as in
    // queryMemory().
    statement += QLatin1String(" ORDER BY time_ms DESC, rowid DESC LIMIT ?");
    values << filter.limit;
    return select(statement, values);
}

void AlarmHistory::saveListed(const QList<AlarmTransition> &alarms)
{
    if (!stored)
        return;
    QSqlDatabase db = QSqlDatabase::database(connection, false);
    // The delete and the inserts are one transaction, so after a failed insert the rollback keeps
    // the list saved before. The && skips the inserts that are left.
    db.transaction();
    bool written = execute(QStringLiteral("DELETE FROM listed"));
    for (const AlarmTransition &alarm : alarms)
        written = written && insert(QStringLiteral("listed"), alarm);
    if (written)
        db.commit();
    else
        db.rollback();
}

void AlarmHistory::cut()
{
    // Noted whether or not the delete works, so record() waits an hour before it cuts again.
    lastCut = clock->now();
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.prepare(QStringLiteral("DELETE FROM transitions WHERE time_ms < ?"));
    query.addBindValue(clock->now().addDays(-opts.keepDays).toMSecsSinceEpoch());
    if (stored && !query.exec())
        fail(query.lastError().text());
}

QString AlarmHistory::unavailableText(const QString &reason)
{
    return tr("Alarm history not saved: %1").arg(reason);
}

bool AlarmHistory::execute(const QString &statement)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    if (query.exec(statement))
        return true;
    fail(query.lastError().text());
    return false;
}

bool AlarmHistory::insert(const QString &table, const AlarmTransition &step)
{
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(table, QLatin1String(columns)));
    query.addBindValue(step.time.toMSecsSinceEpoch());
    query.addBindValue(step.source);
    query.addBindValue(step.kind);
    query.addBindValue(AlarmTransition::priorityName(step.priority));
    query.addBindValue(AlarmTransition::stateName(step.state));
    // Empty, never NULL: the columns are NOT NULL.
    query.addBindValue(step.text.isNull() ? QString(QLatin1String("")) : step.text);
    query.addBindValue(step.who.isNull() ? QString(QLatin1String("")) : step.who);
    query.addBindValue(step.reason.isNull() ? QString(QLatin1String("")) : step.reason);
    if (query.exec())
        return true;
    fail(query.lastError().text());
    return false;
}

QList<AlarmTransition> AlarmHistory::select(const QString &statement,
                                            const QVariantList &values) const
{
    QList<AlarmTransition> result;
    QSqlQuery query(QSqlDatabase::database(connection, false));
    query.setForwardOnly(true);
    query.prepare(statement);
    for (const QVariant &value : values)
        query.addBindValue(value);
    // A statement that fails gives an empty list and leaves `stored` as it is.
    if (!query.exec())
        return result;
    while (query.next()) {
        AlarmTransition t;
        t.time = QDateTime::fromMSecsSinceEpoch(query.value(0).toLongLong());
        t.source = query.value(1).toString();
        t.kind = query.value(2).toString();
        AlarmTransition::priorityFromName(query.value(3).toString(), &t.priority);
        AlarmTransition::stateFromName(query.value(4).toString(), &t.state);
        t.text = query.value(5).toString();
        t.who = query.value(6).toString();
        t.reason = query.value(7).toString();
        result.append(t);
    }
    return result;
}

QList<AlarmTransition> AlarmHistory::queryMemory(const Filter &filter) const
{
    QList<AlarmTransition> result;
    // Walks back from the newest step; the limit counts matches, not steps looked at.
    for (auto it = memory.crbegin(); it != memory.crend() && result.size() < filter.limit; ++it)
        if (matches(*it, filter))
            result.append(*it);
    return result;
}

void AlarmHistory::fail(const QString &reason)
{
    stored = false;
    if (reported)
        return;
    reported = true;
    emit journal(QStringLiteral("Alarm history not saved: %1: %2").arg(opts.path, reason));
    emit unavailable(reason);
}
