#include <cstdio>

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>

#include "echo/echonode.h"
#include "link/keyfile.h"
#include "ui_avalve.h"
#include "ui_mfcc.h"

namespace {

// The grid cell of a VALVE or MFC line: its quoted "column row columns rows".
struct Panel
{
    bool valve;
    int column, row, columns, rows;
};

QList<Panel> panelsOf(const QString &configPath)
{
    QFile file(configPath);
    QList<Panel> panels;
    if (!file.open(QIODevice::ReadOnly))
        return panels;
    static const QRegularExpression line(
        QStringLiteral("^(VALVE|MFC)\\s+\\S+\\s+\"(\\d+) (\\d+) (\\d+) (\\d+)\""));
    for (const QByteArray &bytes : file.readAll().split('\n')) {
        const QRegularExpressionMatch m = line.match(QString::fromUtf8(bytes));
        if (m.hasMatch())
            panels.append({m.captured(1) == QLatin1String("VALVE"), m.captured(2).toInt(),
                           m.captured(3).toInt(), m.captured(4).toInt(), m.captured(5).toInt()});
    }
    return panels;
}

// The panel's window without its logic: the same forms in the same grids,
// a drawing area and Stop All, and nothing else.
QMainWindow *buildWindow(const QList<Panel> &panels)
{
    auto *window = new QMainWindow;
    auto *base = new QWidget;
    auto *baseLayout = new QGridLayout(base);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    auto *center = new QWidget;
    auto *central = new QGridLayout(center);
    auto *valveGrid = new QGridLayout;
    auto *mfcGrid = new QGridLayout;
    auto *display = new QWidget;
    display->setMinimumHeight(10 * display->fontMetrics().height());
    central->addLayout(valveGrid, 2, 0);
    central->addWidget(display, 1, 0);
    central->addLayout(mfcGrid, 0, 0);
    for (const Panel &p : panels) {
        auto *frame = new QFrame;
        if (p.valve) {
            Ui::aValve form;
            form.setupUi(frame);
            valveGrid->addWidget(frame, p.row, p.column, p.rows, p.columns);
        } else {
            Ui::MFCC form;
            form.setupUi(frame);
            mfcGrid->addWidget(frame, p.row, p.column, p.rows, p.columns);
        }
    }
    area->setWidget(center);
    baseLayout->addWidget(area, 0, 0);
    baseLayout->addWidget(new QPushButton(QStringLiteral("Stop All")), 1, 0);
    window->setCentralWidget(base);
    window->setStatusBar(new QStatusBar);
    return window;
}

} // namespace

// bench-widgets NAME KEYFILE PORT CONFIG: builds the panel's widgets for the
// plant of CONFIG, shows them and then answers on the server as an echo node.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: bench-widgets NAME KEYFILE PORT CONFIG\n");
        return 2;
    }
    QMainWindow *window = buildWindow(panelsOf(args.at(4)));
    window->show();
    EchoNode node(args.at(1), readKeyFile(args.at(2)), QString());
    QObject::connect(&node, &EchoNode::finished, &app, &QCoreApplication::exit);
    node.connectTo(args.at(3).toUShort());
    const int code = app.exec();
    delete window;
    return code;
}
