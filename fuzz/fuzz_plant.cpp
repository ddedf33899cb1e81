// A whole plant: a fuzzed configuration is built into the main window, then
// fuzzed lines are handled as if the server had sent them, with a few operator
// actions among them. The input is the configuration, a line "%%", then one
// message or action per line. A plant is built once per configuration and kept
// (the 512 used last), and most mutations change the lines only, and keep them
// short, so most inputs cost a few lines and not a window: the plant's state
// then carries over from the inputs before, as in a long session (a finding
// that does not repeat alone needs them). The window is hidden: the diagram
// is drawn into an image when the plant is built and at "!r".
// Actions start with "!":
//   !t N  toggle device N          !s    Stop All
//   !m N X  set point X of MFC N    !p N X  purge field of MFC N
//   !o N X  time-to-open field      !c N X  time-to-close field of valve N
//   !i N  info box of MFC N         !d X Y  double click on the diagram
//   !T N / !U N  timed open / close of valve N fires   !F N  flow check of MFC N
//   !r    draw the diagram
// Devices are picked by index into the plant, modulo its size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <QApplication>
#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

#include "config/config.h"
#include "config/itemline.h"
#include "devices/amfc.h"
#include "devices/anode.h"
#include "devices/avalve.h"
#include "plant/controllerdevice.h"
#include "plant/valvedevice.h"
#include "diagram/gview.h"
#include "fuzzsupport.h"
#include "link/kavix.h"
#include "link/smsg.h"
#include "window/body.h"

namespace {

// The link never leaves loopback and the files stay in the scratch directory,
// whatever the fuzzed lines said before.
const QByteArray pinnedSettings = "\n%COMMENT 0\nKAVIX_IP 127.0.0.1\nKAVIX_PORT 1\n"
                                  "KEY_FILE_NAME Plumvane\nNAME_ON_KAVIX Plumvane\n";

// Includes belong to the configuration target; here they could name any file.
QByteArray withoutIncludes(const QByteArray &text)
{
    QByteArray kept;
    for (const QByteArray &line : text.split('\n')) {
        QString key;
        takeFirstItem(stripComment(QString::fromUtf8(line)), key);
        if (key.toUpper() != QLatin1String("INCLUDE"))
            kept += line + '\n';
    }
    return kept;
}

template <typename T> T *pick(const QList<aNode *> &plant, const QStringList &words)
{
    if (plant.isEmpty() || words.size() < 2)
        return nullptr;
    const qsizetype index = words.at(1).toUInt() % static_cast<uint>(plant.size());
    return qobject_cast<T *>(plant.at(index));
}

void editField(QWidget *device, const char *name, const QStringList &words)
{
    auto *field = device ? device->findChild<QLineEdit *>(QLatin1String(name)) : nullptr;
    if (!field)
        return;
    field->setText(words.mid(2).join(QLatin1Char(' ')));
    emit field->editingFinished();
}

// Hidden, the window paints nothing by itself; the diagram is drawn into an
// image. One image serves every drawing: a new one of up to 16 MiB per "!r"
// cost more than the drawing.
void paint(Body *body)
{
    static QImage image;
    QWidget *canvas = body->canvas();
    const QSize size = canvas->size().boundedTo(QSize(2048, 2048));
    if (size.isEmpty())
        return;
    if (image.width() < size.width() || image.height() < size.height())
        image = QImage(size.expandedTo(image.size()), QImage::Format_ARGB32_Premultiplied);
    canvas->render(&image, QPoint(), QRegion(QRect(QPoint(), size)));
}

void act(Body *body, const QString &line)
{
    const QStringList words = line.mid(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.isEmpty())
        return;
    const QList<aNode *> &plant = body->plant();
    const QString verb = words.at(0);
    if (verb == QLatin1String("t")) {
        if (auto *n = pick<aNode>(plant, words))
            n->toggle();
    } else if (verb == QLatin1String("s")) {
        body->findChild<QPushButton *>(QStringLiteral("StopAll"))->click();
    } else if (verb == QLatin1String("m")) {
        if (auto *mfc = pick<aMFC>(plant, words))
            mfc->controller()->applySetPoint(words.mid(2).join(QLatin1Char(' ')));
    } else if (verb == QLatin1String("p")) {
        editField(pick<aMFC>(plant, words), "Purge", words);
    } else if (verb == QLatin1String("o")) {
        editField(pick<aValve>(plant, words), "DispTimeToOpen", words);
    } else if (verb == QLatin1String("c")) {
        editField(pick<aValve>(plant, words), "DispTimeToClose", words);
    } else if (verb == QLatin1String("i")) {
        if (auto *mfc = pick<aMFC>(plant, words))
            mfc->findChild<QPushButton *>(QStringLiteral("InfoB"))->click();
    } else if (verb == QLatin1String("d") && words.size() >= 3) {
        const QPointF at(words.at(1).toDouble(), words.at(2).toDouble());
        QMouseEvent event(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        emit body->canvas()->mouseDoubleClicked(&event);
    } else if (verb == QLatin1String("T")) {
        if (auto *valve = pick<aValve>(plant, words))
            emit valve->valve()->timeToOpen();
    } else if (verb == QLatin1String("U")) {
        if (auto *valve = pick<aValve>(plant, words))
            emit valve->valve()->timeToClose();
    } else if (verb == QLatin1String("F")) {
        if (auto *mfc = pick<aMFC>(plant, words))
            QMetaObject::invokeMethod(mfc->controller(), "timeToChkFlow");
    } else if (verb == QLatin1String("r")) {
        paint(body);
    }
}

// The window owns all it made; its deferred deletions run here too, so that a
// long run neither grows nor reports each input as a leak.
void tearDown(Body *body)
{
    delete body;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    silenceQtMessages();
    enterScratchDirectory();
    new QApplication(*argc, *argv);
    return 0;
}

namespace {

// Plants by their configuration, least recently used first. The corpus soon
// holds a few hundred configurations, picked at random: with fewer plants kept,
// most inputs built one (about 16 ms each). A plant costs about 2 MB.
const qsizetype keptPlants = 512;
QList<QPair<QByteArray, Body *>> plants;

// Where the line "%%" starts, after the configuration's last line feed; -1
// without one.
qsizetype configEnd(const QByteArray &input)
{
    return ("\n" + input + "\n").indexOf("\n%%\n");
}

qsizetype linesStart(const QByteArray &input, qsizetype end)
{
    return std::min(end + 3, input.size());
}

void removeLogs()
{
    QFile::remove(QStringLiteral("log.log"));
    QFile::remove(QStringLiteral("Plumvane-") +
                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                  QStringLiteral(".log"));
}

// The plant of this configuration, built unless it is there already.
Body *plantFor(const QByteArray &cfg)
{
    const QByteArray text = withoutIncludes(cfg) + pinnedSettings;
    for (qsizetype i = 0; i < plants.size(); ++i)
        if (plants.at(i).first == text) {
            plants.move(i, plants.size() - 1);
            return plants.last().second;
        }
    if (plants.size() >= keptPlants)
        tearDown(plants.takeFirst().second);
    // Logs would only grow.
    removeLogs();
    QFile file(QStringLiteral("plant.cfg"));
    require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "scratch file");
    file.write(text);
    file.close();
    config.clear();
    config.readFile(QStringLiteral("plant.cfg"));
    auto *body = new Body;
    // Shown, every change would repaint the window: most of the time per input.
    body->hide();
    paint(body);
    // No server: without a link wanted the operator's actions are carried out.
    body->link()->disConnect();
    emit body->link()->ready();
    plants.append({text, body});
    return body;
}

} // namespace

// Most mutations change the lines only, so that the plant is there already;
// one in 256 may change the configuration too. The lines stay short: the
// plant's state carries over from the inputs before, so a long sequence buys
// no depth, and each line costs about a tenth of a millisecond.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

namespace {
const size_t maxLinesBytes = 256;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    if (seed % 256 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    qsizetype end = configEnd(input);
    // An input without lines gets them: mutated whole, each of its offspring
    // would be a new plant, and found new, join the corpus to do the same.
    if (end < 0 && size + 4 <= maxSize) {
        std::memcpy(data + size, "\n%%\n", 4);
        size += 4;
        input.append("\n%%\n");
        end = configEnd(input);
    }
    if (end < 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    const size_t head = static_cast<size_t>(linesStart(input, end));
    if (head >= maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    const size_t room = std::min(maxSize - head, maxLinesBytes);
    size_t lines = std::min(size - head, room);
    if (lines == 0)
        data[head + lines++] = '\n';
    return head + LLVMFuzzerMutate(data + head, lines, room);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype end = configEnd(input);
    const QByteArray cfg = end < 0 ? input : input.left(end);
    const QByteArray messages = end < 0 ? QByteArray() : input.mid(linesStart(input, end));

    Body *plant = plantFor(cfg);
    Kavix *kavix = plant->link();
    SMsg msg;
    for (const QByteArray &raw : messages.split('\n')) {
        const QString line = receivedLine(raw);
        if (line.startsWith(QLatin1Char('!'))) {
            act(plant, line);
            continue;
        }
        msg.parse(line);
        kavix->dispatch(msg);
    }
    QCoreApplication::processEvents();
    return 0;
}
