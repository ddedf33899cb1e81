#pragma once

#include <QList>
#include <QString>

// Start-up to the first answer to "Stat" and memory per device: the panel
// against the plain program that builds the same widgets (bench-widgets),
// each started afresh on the same server in turns, for each plant size.
class StartupBench
{
public:
    // Prints the table rows; false (with error) when a program did not come up.
    static bool run(const QList<int> &sizes, int rounds, QString *error);
};
