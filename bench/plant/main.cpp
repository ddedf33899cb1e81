#include <cstdio>
#include <cstdlib>

#include <QApplication>

#include "plant/scalerun.h"

namespace {

// The panel's own debug trace costs a write that the benchmark does not
// want to time; its formatting still runs, as it would for a null stderr.
void dropDebug(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

// bench-plant DEVICES [REPETITIONS]
int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropDebug);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench-plant DEVICES [REPETITIONS]\n");
        return 2;
    }
    ScaleRun run(args.at(1).toInt(), args.value(2, QStringLiteral("5")).toInt());
    QString error;
    const bool ok = run.run(&error);
    if (!ok)
        std::fprintf(stderr, "bench-plant: %s\n", qPrintable(error));
    run.cleanUp();
    std::fflush(stdout);
    // The plant lives until the process ends, as in the panel itself.
    std::_Exit(ok ? 0 : 1);
}
