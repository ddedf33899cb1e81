#pragma once

#include <QStringList>

class PlantDescription;
class QTextStream;

// "--check-sequence FILE" among the arguments.
bool sequenceCheckRequested(const QStringList &arguments);

// Parses FILE and checks it over the plant with every valve closed; writes
// each problem and the verdict to out. True when there is no problem.
bool checkSequenceFile(const QString &path, const PlantDescription &plant, QTextStream &out);

// The command line's check: reads the configuration as the panel would
// ("-c", "-config"), prints the verdict without a window, and returns the
// exit status (non-zero on any problem).
int checkSequenceCommand(int argc, char **argv);
