#include "window/body.h"

#include <cstdlib>

#include <QDebug>
#include <QGridLayout>
#include <QMessageBox>

#include "config/config.h"
#include "diagram/gview.h"
#include "link/kavix.h"

Body::Body() : QMainWindow(nullptr)
{
    setupUi(this);
    createLink();
    createPanels();
    createExclusiveBox();
    kavix->connectToServer();
    connectCanvasAndButtons();
    show();
}

Body::~Body() = default;

void Body::createLink()
{
    const QString host = config.value(QStringLiteral("KAVIX_IP"), QStringLiteral("localhost"));
    const QString port = config.value(QStringLiteral("KAVIX_PORT"), QStringLiteral("6057"));
    const QString keyFile = config.value(QStringLiteral("KEY_FILE_NAME"), QStringLiteral("Plumvane"));
    const QString node = config.value(QStringLiteral("NAME_ON_KAVIX"), QStringLiteral("Plumvane"));
    kavix = new Kavix(host, port, keyFile, node);
    connect(kavix, &Kavix::askStat, this, &Body::askStat);
    connect(kavix, &Kavix::AskIsBusy, this, &Body::AskIsBusy);
}

void Body::createPanels()
{
    auto *central = new QGridLayout(CenterW);
    valvePanel = new QGridLayout;
    mfcPanel = new QGridLayout;
    display = new GView;
    display->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    central->addLayout(valvePanel, panelRow("VALVE_PANEL", "2"), 0);
    central->addWidget(display, panelRow("DISP_PANEL", "1"), 0);
    central->addLayout(mfcPanel, panelRow("MFC_PANEL", "0"), 0);
}

int Body::panelRow(const char *key, const char *defaultRow)
{
    return config.value(QLatin1String(key), QLatin1String(defaultRow)).toInt();
}

void Body::createExclusiveBox()
{
    exclusiveBox = new QMessageBox(QMessageBox::Critical, tr("Exclusive Valves"),
                                   tr("To open the exclusively controlled valves, change Settings."),
                                   QMessageBox::NoButton, nullptr);
    exclusiveBox->setWindowModality(Qt::NonModal);
}

void Body::connectCanvasAndButtons()
{
    connect(display, &GView::draw, this, &Body::draw);
    connect(display, &GView::mouseDoubleClicked, this, &Body::doubleClickedInDisplay);
    connect(StopAll, &QPushButton::clicked, this, &Body::stopAll);
    connect(actionControllTimeToOpenClose, &QAction::triggered, this,
            &Body::controllTimeToOpenClose);
}

void Body::vCtrlMsg()
{
    exclusiveBox->show();
}

void Body::controllTimeToOpenClose()
{
    qDebug() << "controllTimeToOpenClose";
}

void Body::Exit()
{
    std::exit(0);
}
