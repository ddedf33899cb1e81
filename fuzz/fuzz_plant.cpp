// A whole plant: a fuzzed configuration is built into the main window, then
// fuzzed lines are handled as if the server had sent them, with a few operator
// actions among them. The input is the configuration, a line "%%", then one
// message or action per line. A plant is built once per configuration and kept
// (the last 64), and most mutations change the lines only, so most inputs cost
// their lines and not a window: the plant's state then carries over from the
// inputs before, as in a long session (a finding that does not repeat alone
// needs them). The window is hidden: the diagram is drawn into an image when
// the plant is built and at "!r".
// Actions start with "!":
//   !t N  toggle device N          !s    Stop All
//   !m N X  set point X of MFC N    !p N X  purge field of MFC N
//   !o N X  time-to-open field      !c N X  time-to-close field of valve N
//   !i N  info box of MFC N         !d X Y  double click on the diagram
//   !T N / !U N  timed open / close of valve N fires   !F N  flow check of MFC N
//   !r    draw the diagram
// Devices are picked by index into the plant, modulo its size.
#include <cstddef>
#include <cstdint>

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

// Hidden, the window paints nothing by itself; the diagram is drawn into an image.
void paint(Body *body)
{
    QWidget *canvas = body->canvas();
    QImage image(canvas->size().boundedTo(QSize(2048, 2048)), QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        canvas->render(&image);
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
            mfc->applySetPoint(words.mid(2).join(QLatin1Char(' ')));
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
            QMetaObject::invokeMethod(valve, "actionTimeToOpen");
    } else if (verb == QLatin1String("U")) {
        if (auto *valve = pick<aValve>(plant, words))
            QMetaObject::invokeMethod(valve, "actionTimeToClose");
    } else if (verb == QLatin1String("F")) {
        if (auto *mfc = pick<aMFC>(plant, words))
            QMetaObject::invokeMethod(mfc, "timeToChkFlow");
    } else if (verb == QLatin1String("r")) {
        paint(body);
    }
}

// What the window leaves for the process's end is released here, so that a
// long run neither grows nor reports each input as a leak.
void tearDown(Body *body)
{
    Kavix *kavix = body->link();
    QMessageBox *warning = body->exclusiveWarning();
    QList<aNode *> plainNodes;
    QList<Cond *> conditions;
    for (aNode *n : body->plant()) {
        if (n->type == Node)
            plainNodes << n;
        for (const QList<CondGroup> *groups : {&n->condToOpen, &n->condToClose})
            for (const CondGroup &g : *groups)
                conditions += g;
    }
    delete body;
    qDeleteAll(plainNodes);
    qDeleteAll(conditions);
    delete warning;
    kavix->disConnect();
    delete kavix;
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

// Plants by their configuration, oldest first; a few, so that the seeds and
// their offspring all stay built.
const qsizetype keptPlants = 64;
QList<QPair<QByteArray, Body *>> plants;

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
    for (const auto &kept : std::as_const(plants))
        if (kept.first == text)
            return kept.second;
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
// one in 256 may change the configuration too.
extern "C" size_t LLVMFuzzerMutate(uint8_t *data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t *data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = input.indexOf("\n%%\n");
    if (split < 0 || seed % 256 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    const size_t head = static_cast<size_t>(split) + 4;
    if (head >= maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    return head + LLVMFuzzerMutate(data + head, size - head, maxSize - head);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const qsizetype split = ("\n" + input + "\n").indexOf("\n%%\n");
    const QByteArray cfg = split < 0 ? input : input.left(split);
    const QByteArray messages = split < 0 ? QByteArray() : input.mid(split + 3);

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
