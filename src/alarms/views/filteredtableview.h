#pragma once

#include <functional>

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QIODevice;
class QLabel;
class QTableView;

// A table under a row of filters, with the count of rows shown and "Export
// CSV..." below it; its children are named PREFIX + "Table", "Count" and
// "Export".
class FilteredTableView : public QWidget
{
    Q_OBJECT

public:
    // Writes the rows shown; false, with *error, when it cannot.
    using CsvWriter = std::function<bool(QIODevice &out, QString *error)>;

    FilteredTableView(const QString &prefix, QWidget *parent = nullptr,
                      Qt::WindowFlags flags = Qt::WindowFlags());

protected:
    QHBoxLayout *filterRow() const { return filters; }
    QTableView *tableView() const { return view; }
    QLabel *countLabel() const { return count; }
    // The whole file or nothing.
    static bool saveCsv(const QString &path, const CsvWriter &write, QString *error);
    // Asks where, proposing `fileName` in the working directory.
    void askAndSaveCsv(const QString &fileName, const CsvWriter &write);

signals:
    void exportAsked();

private:
    QHBoxLayout *filters;
    QTableView *view;
    QLabel *count;
};
