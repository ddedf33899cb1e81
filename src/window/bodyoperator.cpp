// What helps the operator find the way: keyboard order, hints, the Help
// menu, the timed-settings dialog and the report of an unread configuration.
#include "window/body.h"

#include <algorithm>
#include <tuple>

#include <QDir>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "app/configproblems.h"
#include "app/logmessage.h"
#include "app/startup.h"
#include "config/config.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "devices/devicekind.h"
#include "diagram/gview.h"
#include "link/kavix.h"
#include "plant/device.h"
#include "window/configproblemswindow.h"
#include "window/timedactionsdialog.h"

namespace {

const DeviceKind &kindOf(const aNode *view)
{
    return DeviceKind::of(view->device()->type);
}

// Whether Tab from first already lands on second; setting the order walks
// the whole window's chain, so pairs already in order are left as they are.
bool tabReaches(QWidget *first, QWidget *second)
{
    // The focus chain is a ring, so the walk comes back to first when second is not met. Widgets
    // that Tab passes over, such as labels, are stepped across; the first one that takes Tab and
    // is not second settles the answer as false.
    for (QWidget *w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain()) {
        if (w == second)
            return true;
        if (w->focusPolicy() & Qt::TabFocus)
            return false;
    }
    return false;
}

} // namespace

// Needs the panels in nodes, since orderTabs reads them. The two reports add to the status bar and
// queue their windows in the order they are called, so the unread-file notice comes before the
// problem count and its box shows before the problem window.
void Body::setupOperatorAids()
{
    display->setToolTip(tr("The gas lines of the plant, lit where gas flows; "
                           "double-click a valve to open or close it"));
    orderTabs();
    connect(actionAbout, &QAction::triggered, this, &Body::showAbout);
    reportUnreadConfig();
    reportConfigProblems();
    setupDesktopActions();
}

// Panel by panel as they stand on the screen, grid by grid from the top.
QList<aNode *> Body::panelsInTabOrder() const
{
    QList<aNode *> panels;
    for (aNode *node : std::as_const(nodes)) {
        if (kindOf(node).panelRow)
            panels << node;
    }
    // Places compare field by field: the row of the kind, the type, then gridY before gridX.
    // Within one kind a panel at gridY 0, gridX 5 comes before one at gridY 1, gridX 0, so Tab
    // goes along a grid row before it drops to the next.
    auto place = [&](const aNode *view) {
        const DeviceKind &kind = kindOf(view);
        const Device *n = view->device();
        return std::make_tuple(panelRow(kind.panelRow, kind.panelRowDefault), n->type, n->gridY,
                               n->gridX);
    };
    std::stable_sort(panels.begin(), panels.end(),
                     [&](const aNode *a, const aNode *b) { return place(a) < place(b); });
    return panels;
}

// The panels' fields in the panels' order, then Stop All.
void Body::orderTabs()
{
    QList<QWidget *> chain;
    for (aNode *panel : panelsInTabOrder()) {
        for (const QString &name : kindOf(panel).tabOrder) {
            if (auto *w = panel->findChild<QWidget *>(name))
                chain << w;
        }
    }
    chain << StopAll;
    // Works on neighbours from the front: fields A and B before StopAll give the pairs A-B and
    // B-StopAll. Without panels the chain is StopAll alone and the loop does nothing.
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (!tabReaches(chain.at(i - 1), chain.at(i)))
            setTabOrder(chain.at(i - 1), chain.at(i));
    }
}

// The dialog is built on first use from the valves then in nodes, and kept. Later calls refresh a
// hidden one through load(), while one still on the screen is only brought to the front, with no
// load() under the operator's hands.
void Body::controllTimeToOpenClose()
{
    if (!timedActions) {
        QList<aValve *> valves;
        for (aNode *node : std::as_const(nodes)) {
            if (auto *view = qobject_cast<aValve *>(node))
                valves << view;
        }
        timedActions = new TimedActionsDialog(valves, this);
    } else if (!timedActions->isVisible()) {
        timedActions->load();
    }
    timedActions->show();
    timedActions->raise();
    timedActions->activateWindow();
}

void Body::showAbout()
{
    if (!aboutBox) {
        aboutBox = new QMessageBox(QMessageBox::Information, tr("About Plumvane"), QString(),
                                   QMessageBox::Ok, this);
        aboutBox->setWindowModality(Qt::NonModal);
    }
    aboutBox->setText(aboutText());
    aboutBox->show();
}

QString Body::aboutText() const
{
    const ConfigFileUse &use = configFileUse();
    QString file = use.path.isEmpty() ? tr("none") : QDir::toNativeSeparators(use.path);
    if (!use.path.isEmpty() && !use.read)
        file = tr("%1 (cannot be opened)").arg(file);
    // One arg() call with all values fills the places in a single pass, so a percent sign and
    // digit inside a path or name is not taken for another place.
    return tr("Plumvane %1\nQt %2\nConfiguration file: %3\nServer: %4:%5, node %6\n"
              "Logs in: %7")
        .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion()), file,
             kavix->host(), kavix->port(), kavix->nodeName(),
             QDir::toNativeSeparators(QDir::currentPath()));
}

// A newcomer with a typo in "-c" must learn why the window is empty.
void Body::reportUnreadConfig()
{
    const ConfigFileUse &use = configFileUse();
    // A start is bare when no file was named and none was read: it gets a label but no box. A file
    // that was named and not read gets both, and a file that was read gets neither.
    if (!use.named && !use.read) {
        auto *bare =
            new QLabel(tr("No configuration file: %1").arg(QStringLiteral("Plumvane.cfg")));
        bare->setObjectName(QStringLiteral("noConfigFile"));
        bare->setToolTip(noConfigText());
        statusbar->addPermanentWidget(bare);
        return;
    }
    if (!use.named || use.read)
        return;
    const QString text = tr("Cannot open the configuration file \"%1\": the plant is empty.")
                             .arg(QDir::toNativeSeparators(use.path));
    statusbar->addPermanentWidget(new QLabel(text));
    unreadConfigBox = new QMessageBox(QMessageBox::Warning, tr("Configuration file"), text,
                                      QMessageBox::Ok, this);
    unreadConfigBox->setWindowModality(Qt::NonModal);
    // After the window itself, once the event loop runs.
    QTimer::singleShot(0, unreadConfigBox, &QWidget::show);
}

// Empty unless the start is bare, which drawNoConfigText takes as nothing to paint. Gives the full
// path beside the program, while the status bar label shows the bare name and has this text as its
// tooltip.
QString Body::noConfigText()
{
    const ConfigFileUse &use = configFileUse();
    if (use.named || use.read)
        return QString();
    const QString name =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Plumvane.cfg"));
    return tr("No configuration file: %1").arg(QDir::toNativeSeparators(name));
}

// Lines skipped in silence would leave the operator guessing at a plant
// that differs from the file.
void Body::reportConfigProblems()
{
    const ConfigProblems problems = ConfigProblems::of(config);
    for (const ConfigProblems::Problem &problem : problems.list()) {
        if (!problem.logged)
            logMessage(ConfigProblems::message(problem));
    }
    configProblems = problems.messages();
    auto *action = new QAction(tr("Configuration Problems..."), this);
    action->setObjectName(QStringLiteral("actionConfigProblems"));
    // The menu entry is there even without problems; only the label and the window that opens by
    // itself depend on them.
    menuHelp->insertAction(actionAbout, action);
    connect(action, &QAction::triggered, this, &Body::showConfigProblems);
    if (problems.isEmpty())
        return;
    // The link leads nowhere: the href is there to make the label emit linkActivated. The count
    // text is escaped because the label reads it as rich text.
    auto *count = new QLabel(QStringLiteral("<a href=\"#\">%1</a>")
                                 .arg(configProblemCount(problems.count()).toHtmlEscaped()));
    count->setObjectName(QStringLiteral("configProblemCount"));
    count->setToolTip(tr("Show the configuration problems"));
    connect(count, &QLabel::linkActivated, this, &Body::showConfigProblems);
    statusbar->addPermanentWidget(count);
    // After the window itself, once the event loop runs.
    QTimer::singleShot(0, this, &Body::showConfigProblems);
}

void Body::showConfigProblems()
{
    // Closing only hides the window, so it is kept and shown again. Its list can stay as it is,
    // since configProblems is filled at start-up. With no problems it shows the text for a count
    // of 0 instead of an empty list.
    if (!problemsWindow) {
        QStringList listed = configProblems;
        if (listed.isEmpty())
            listed << configProblemCount(0);
        problemsWindow = new ConfigProblemsWindow(listed, this);
    }
    problemsWindow->show();
    problemsWindow->raise();
}

void Body::setupDesktopActions()
{
    auto *file = new QMenu(tr("&File"), menubar);
    file->setObjectName(QStringLiteral("menuFile"));
    // value(0) is null for an empty menu bar, and insertMenu then appends the menu.
    menubar->insertMenu(menubar->actions().value(0), file);
    QAction *quit = file->addAction(tr("&Quit"));
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // After the triggering event is done with.
    connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);

    // Through the button, so that it stops only as a click would.
    auto *stop = new QAction(this);
    stop->setObjectName(QStringLiteral("actionStopAllKey"));
    const QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                                   QKeySequence(Qt::Key_Pause)};
    stop->setShortcuts(keys);
    stop->setShortcutContext(Qt::ApplicationShortcut);
    connect(stop, &QAction::triggered, StopAll, &QPushButton::click);
    // An action's shortcuts work only once it belongs to a widget, and this one is in no menu.
    addAction(stop);
    StopAll->setToolTip(tr("%1 (%2 or %3)")
                            .arg(StopAll->toolTip(), keys.at(0).toString(QKeySequence::NativeText),
                                 keys.at(1).toString(QKeySequence::NativeText)));
}
