/*
 * Measures a whole panel in this process against a generated plant of a given size. run starts the
 * server and the helper nodes, writes the configuration, opens the window and waits for the link,
 * then times requests sent by term and the drawing of the diagram. Panel, nodes and client share
 * one event loop, so every wait goes through waitFor, which keeps events running. Results leave as
 * key=value lines on stdout. cleanUp comes last, whether run succeeded or not.
 */
#include "plant/scalerun.h"

#include <algorithm>
#include <cstdio>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QTimer>
#include <QWidget>

#include "link/keyfile.h"
#include "link/nodelink.h"
#include "common/plantgenerator.h"
#include "common/samples.h"
#include "config/config.h"
#include "plant/device.h"
#include "plant/plant.h"
#include "diagram/chcoord.h"
#include "diagram/diagrampainter.h"
#include "link/kavix.h"
#include "link/smsg.h"
#include "plant/requestclient.h"
#include "plant/textrecorder.h"
#include "window/body.h"

namespace {

// Each name gets a key file; the first is the panel's own.
const QStringList nodeNames{"Plumvane", "term", "vb", "mfcs"};
// Room for the Stat answer of the largest plant.
const int maxLine = 4 * 1024 * 1024;
const QSize canvas(1600, 1200);

// Reads one field of the process status, current or peak as the caller names it: "VmRSS: 5120 kB"
// gives 5120. A missing file or field gives 0.
double peakKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble();
    return 0;
}

} // namespace

ScaleRun::ScaleRun(int devices, int repetitions)
    : devices(devices), repetitions(repetitions),
      dir(QDir::temp().filePath(QStringLiteral("plumvane-scale-XXXXXX")))
{
}

void ScaleRun::report(const QString &key, double value)
{
    // Six significant digits: 1234567 prints as 1.23457e+06. The flush lets a reader on a pipe see
    // each value at once.
    std::printf("%s=%.6g\n", qPrintable(key), value);
    std::fflush(stdout);
}

// The condition is tested before the first wait, so one that already holds costs nothing. One that
// never holds makes a pause during which events still run. The end can come about one tick late.
bool ScaleRun::waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Wakes the blocking wait below often enough to see the deadline.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool ScaleRun::eventFilter(QObject *watched, QEvent *event)
{
    // Paint events count only once body is set, that is, after its constructor has returned. A
    // child widget counts as well, as its window is body.
    if (event->type() == QEvent::Paint && body && !painted) {
        auto *widget = qobject_cast<QWidget *>(watched);
        painted = widget && widget->window() == body;
    }
    // Lets the event go on to its widget; the filter just watches.
    return false;
}

bool ScaleRun::startServerAndNodes(QString *error)
{
    QDir(dir.path()).mkpath(QStringLiteral("keys"));
    QDir(dir.path()).mkpath(QStringLiteral("panel"));
    // The keys have to be on disk before the server starts and before the nodes read theirs.
    for (const QString &name : nodeNames) {
        QFile key(dir.filePath(QStringLiteral("keys/%1.key").arg(name)));
        if (!key.open(QIODevice::WriteOnly))
            return false;
        key.write((name + "-key\n").toUtf8());
    }
    // Port 0 lets the system pick a free one. The port actually taken is stored within the
    // condition, and 0 there means failure.
    if (!server.start(QStringLiteral(KAVIX_SERVER_PATH),
                      {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--keys"),
                       dir.filePath(QStringLiteral("keys")), QStringLiteral("--max-line"),
                       QString::number(maxLine)}) ||
        !(port = server.waitForListeningPort(10000))) {
        *error = QStringLiteral("kavix-server did not start");
        return false;
    }
    for (const QString &name : {QStringLiteral("vb"), QStringLiteral("mfcs")}) {
        auto *link = new NodeLink(
            name, readKeyFile(dir.filePath(QStringLiteral("keys/%1.key").arg(name))), this);
        link->connectToServer(QStringLiteral("127.0.0.1"), port);
        links.insert(name, link);
    }
    // term gets its own kind of client because its line limit has room for the largest Stat
    // answer.
    term = new RequestClient(QStringLiteral("term"),
                             readKeyFile(dir.filePath(QStringLiteral("keys/term.key"))), this);
    term->connectTo(port);
    // A node that is refused never meets the condition, so a refusal shows up as this timeout.
    if (!waitFor(
            [this] {
                for (NodeLink *link : std::as_const(links))
                    if (link->state() != NodeLink::Authenticated)
                        return false;
                return term->isLinked();
            },
            10000)) {
        *error = QStringLiteral("the benchmark's nodes could not join");
        return false;
    }
    return true;
}

bool ScaleRun::startPanel(QString *error)
{
    // The port is known only now, which is why the server must run before the plant is written.
    const QString header = QStringLiteral("KAVIX_IP 127.0.0.1\nKAVIX_PORT %1\nKEY_FILE_NAME %2\n")
                               .arg(port)
                               .arg(dir.filePath(QStringLiteral("keys/Plumvane")));
    shape = PlantGenerator::generate(devices, header);
    const QString path = dir.filePath(QStringLiteral("panel/Plumvane.cfg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(shape.text.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write the plant");
        return false;
    }
    // Puts the text on disk before the panel reads it.
    file.close();
    // The panel's logs go to its working directory.
    QDir::setCurrent(dir.filePath(QStringLiteral("panel")));
    report(QStringLiteral("devices"), shape.devices);
    report(QStringLiteral("connections"), shape.connections);
    report(QStringLiteral("deep_paths"), shape.deepPaths);
    report(QStringLiteral("deep_path_valves"), shape.deepPathValves);
    // Taken before the panel exists, as the base for the peak reported at the end.
    report(QStringLiteral("rss_before_kib"), peakKiB("VmRSS:"));

    // Installed before the window is built, so that its first paint cannot be missed.
    qApp->installEventFilter(this);
    QElapsedTimer clock;
    // The time covers reading the configuration, building the window and painting the first frame.
    clock.start();
    config.clear();
    config.readFile(path);
    body = new Body;
    // The first frame is complete when the event processing that painted it returns.
    if (!waitFor([this] { return painted; }, 120000)) {
        *error = QStringLiteral("the window was never painted");
        return false;
    }
    report(QStringLiteral("startup_ms"), double(clock.nsecsElapsed()) / 1e6);
    // Otherwise each event in the later measurements would pass through the filter too.
    qApp->removeEventFilter(this);
    return true;
}

bool ScaleRun::ask(const QByteArray &request)
{
    // The answer goes back from the addressed node to term.
    const qsizetype gt = request.indexOf('>');
    const qsizetype blank = request.indexOf(' ');
    // For "term>Plumvane.L2 Stat" the positions are 4 and 16, and the answer must start with
    // "Plumvane.L2>term ".
    const QByteArray answer = request.mid(gt + 1, blank - gt - 1) + ">term ";
    // Drops lines that came earlier, which could pass for the answer.
    term->takeLines();
    term->send(request);
    return waitFor(
        [&] {
            const QByteArrayList lines = term->takeLines();
            // Any line from that node to term ends the wait, whatever its text, so requests must
            // go one at a time.
            return std::any_of(lines.cbegin(), lines.cend(),
                               [&](const QByteArray &l) { return l.startsWith(answer); });
        },
        60000);
}

// Gives the median in microseconds, or -1 as soon as one request stays without an answer. The line
// in before runs untimed ahead of each repetition, to put back the state that the request changes.
double ScaleRun::timeRequest(const QString &request, const QString &before)
{
    Samples samples;
    QElapsedTimer clock;
    for (int i = 0; i < repetitions; ++i) {
        if (!before.isEmpty())
            ask(before.toUtf8());
        // Let the lines to the devices leave before timing.
        waitFor([] { return false; }, 20);
        clock.start();
        if (!ask(request.toUtf8()))
            return -1;
        samples.add(double(clock.nsecsElapsed()) / 1000.0);
    }
    return samples.median();
}

void ScaleRun::timeDrawing()
{
    QPen pens[DiagramPainter::PenCount];
    DiagramPainter::makePens(pens, QColor(0, 0, 0), QColor(255, 0, 0));
    const int width = DiagramPainter::worldSpan(
        config.value(QStringLiteral("DISP_WIDTH"), QStringLiteral("100")));
    const int height = DiagramPainter::worldSpan(
        config.value(QStringLiteral("DISP_HEIGHT"), QStringLiteral("100")));
    const QList<Device *> &nodes = body->plantModel()->devices();
    // Shared by the painter and the floor: the first draw sets the mapping that the lambda at uses
    // below.
    ChCoord coord;
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);

    // The mapping of a first draw places the floor's lines; a draw onto a
    // recorder gives it the labels' texts and fonts.
    {
        QPainter painter(&image);
        DiagramPainter(nodes, coord, pens, width, height).draw(&painter, canvas);
    }
    // Takes the image's resolution so that fonts come out at the same size in pixels.
    TextRecorder labels(canvas, image.logicalDpiX());
    {
        QPainter painter(&labels);
        DiagramPainter(nodes, coord, pens, width, height).draw(&painter, canvas);
    }

    // The floor: the same boxes and lines at the same pixels, one pen per
    // box and per link, and the same texts at the same fonts and places,
    // without fitting, lanes or any look at the plant.
    struct Stroke
    {
        int pen;
        QList<QLine> lines;
    };
    QList<Stroke> strokes;
    auto at = [&](double x, double y) {
        // Cuts to whole pixels, so strokes are worked out once and cost no mapping while timed.
        return QPoint(int(coord.toScreenX(x)), int(coord.toScreenY(y)));
    };
    for (const Device *n : nodes) {
        // The sizes are halves: a centre of 50 and a half width of 2 give edges at 48 and 52.
        const int l = n->diagX - n->diagHalfW, r = n->diagX + n->diagHalfW;
        const int b = n->diagY - n->diagHalfH, t = n->diagY + n->diagHalfH;
        // One stroke per box, its pen chosen by the device type, with the four edges as separate
        // lines.
        strokes.append({n->type == Valve ? 0
                        : n->type == MFC ? 2
                                         : 4,
                        {QLine(at(l, t), at(r, t)), QLine(at(l, b), at(r, b)),
                         QLine(at(r, t), at(r, b)), QLine(at(l, t), at(l, b))}});
    }
    for (const Device *to : nodes) {
        for (const Device *from : to->upstream) {
            const double top = from->diagY + from->diagHalfH;
            const double bottom = to->diagY - to->diagHalfH;
            // The link turns sideways at 45 percent of the gap: from 10 to 20 that is 14.5. It
            // goes straight to that height, across, then straight on to the next box.
            const double h = top + 0.45 * (bottom - top);
            strokes.append({6,
                            {QLine(at(from->diagX, top), at(from->diagX, h)),
                             QLine(at(from->diagX, h), at(to->diagX, h)),
                             QLine(at(to->diagX, h), at(to->diagX, bottom))}});
        }
    }
    // Diagram and floor take turns, so that a drift of the machine hits both.
    Samples drawn;
    Samples floor;
    QElapsedTimer clock;
    // Three times the repetitions, as a draw is short: 5 repetitions give 15 samples of each kind.
    for (int i = 0; i < 3 * repetitions; ++i) {
        {
            QPainter painter(&image);
            clock.start();
            DiagramPainter(nodes, coord, pens, width, height).draw(&painter, canvas);
            // Ended inside the timed part, so that work finished there counts. The image also has
            // to be free before the floor's painter opens on it.
            painter.end();
            drawn.add(double(clock.nsecsElapsed()) / 1000.0);
        }
        QPainter painter(&image);
        clock.start();
        // The floor pays for a full background too.
        painter.fillRect(QRect(QPoint(0, 0), canvas), QColor(255, 255, 240));
        for (const Stroke &s : std::as_const(strokes)) {
            painter.setPen(pens[s.pen]);
            // One call per line, so the floor does not gain from batching.
            for (const QLine &line : s.lines)
                painter.drawLines(&line, 1);
        }
        painter.setPen(pens[DiagramPainter::LabelPen]);
        for (const TextRecorder::Run &run : std::as_const(labels.runs)) {
            painter.setFont(run.font);
            // Text goes to the recorded baseline, with no measuring or placing.
            painter.drawText(run.baseline, run.text);
        }
        painter.end();
        floor.add(double(clock.nsecsElapsed()) / 1000.0);
    }
    report(QStringLiteral("draw_us"), drawn.median());
    report(QStringLiteral("draw_floor_us"), floor.median());
}

bool ScaleRun::run(QString *error)
{
    if (!dir.isValid()) {
        *error = QStringLiteral("no scratch directory");
        return false;
    }
    // The order matters: the panel's configuration needs the server's port.
    if (!startServerAndNodes(error) || !startPanel(error))
        return false;
    // Ready once the panel has taken the server's verdict; then let its
    // first lines and their answers settle.
    if (!waitFor([this] { return body->link()->linkState() == Kavix::LinkReady; }, 120000)) {
        *error = QStringLiteral("the panel never joined the server");
        return false;
    }
    waitFor([] { return false; }, 500);

    // Addresses a channel chosen by the generator, for the requests that work on a deep path.
    const QString deep = QStringLiteral("term>Plumvane.") + shape.deepChannel;
    report(QStringLiteral("stat_us"), timeRequest(QStringLiteral("term>Plumvane Stat")));
    report(QStringLiteral("stat_deep_us"), timeRequest(deep + QStringLiteral(" Stat")));
    // Each timed request sets the flow to 10 after an untimed one set it to 0, so it makes a
    // change every time.
    report(QStringLiteral("setgas_us"),
           timeRequest(deep + QStringLiteral(" SetGas %1 10").arg(shape.deepGas),
                       deep + QStringLiteral(" SetGas %1 0").arg(shape.deepGas)));
    report(QStringLiteral("getnowgas_us"), timeRequest(deep + QStringLiteral(" GetNowGas")));
    timeDrawing();
    // The high-water mark of the whole process, with the helper nodes and the drawing image
    // included.
    report(QStringLiteral("peak_kib"), peakKiB("VmHWM:"));
    return true;
}

void ScaleRun::cleanUp()
{
    // The server goes first, since its key directory is removed below.
    server.stop();
    // startPanel made a directory inside dir the working one; this leaves it before the removal.
    QDir::setCurrent(QDir::tempPath());
    // Removed by hand because the program ends through _Exit, which runs no destructors.
    dir.remove();
}
