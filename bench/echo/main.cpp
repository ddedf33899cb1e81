#include <cstdio>

#include <QCoreApplication>

#include "common/keyfile.h"
#include "echo/echonode.h"

// bench-echo NAME KEYFILE PORT [LOGFILE]
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && args.size() != 5) {
        std::fprintf(stderr, "usage: bench-echo NAME KEYFILE PORT [LOGFILE]\n");
        return 2;
    }
    EchoNode node(args.at(1), readKeyFile(args.at(2)), args.value(4));
    QObject::connect(&node, &EchoNode::finished, &app, &QCoreApplication::exit);
    node.connectTo(args.at(3).toUShort());
    return app.exec();
}
