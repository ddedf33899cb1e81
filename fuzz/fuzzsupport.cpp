/*
 * Gives fuzz targets their common ground: Qt logging cut down to fatal messages, a temporary
 * working directory, a check that aborts on failure, and two ways to turn input bytes into a
 * QString, one decoding UTF-8 and one copying code units.
 */
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

namespace {

void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void silenceQtMessages()
{
    qInstallMessageHandler(quietHandler);
}

QString enterScratchDirectory()
{
    // Lives until the process ends; removed then.
    static QTemporaryDir scratch;
    QDir::setCurrent(scratch.path());
    return scratch.path();
}

void require(bool condition, const char *what, const QString &detail)
{
    if (condition)
        return;
    std::fprintf(stderr, "check failed: %s [%s]\n", what, qPrintable(detail));
    std::abort();
}

QString receivedLine(const QByteArray &raw)
{
    // Whitespace is folded on the bytes, before decoding: "  a \t b\r\n" becomes "a b".
    return QString::fromUtf8(raw.simplified());
}

QString rawUtf16(const char *data, qsizetype bytes)
{
    // The division drops an odd last byte: 5 bytes give 2 code units, and 4 bytes are copied.
    QString text(bytes / 2, Qt::Uninitialized);
    // Copied, as the input need not be aligned for QChar.
    std::memcpy(text.data(), data, static_cast<size_t>(text.size()) * sizeof(QChar));
    return text;
}
