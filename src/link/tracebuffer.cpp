#include "link/tracebuffer.h"

#include <cstdio>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

namespace {

struct Message
{
    QtMsgType type;
    // The context's texts are literals of the code that logged.
    const char *file;
    int line;
    const char *function;
    const char *category;
    QString text;
};

// Qt's own handler, which writes each message to stderr: the one whose output
// can be collected into a single write.
QtMessageHandler defaultHandler()
{
    static const QtMessageHandler handler = [] {
        const QtMessageHandler current = qInstallMessageHandler(nullptr);
        return qInstallMessageHandler(current);
    }();
    return handler;
}

struct State
{
    int depth = 0;
    QtMessageHandler previous = nullptr;
    QList<Message> messages;

    ~State()
    {
        write();
        // Ended inside a round (exit() from a handler): nothing may come here any more.
        if (depth > 0)
            qInstallMessageHandler(previous);
    }

    void write()
    {
        if (messages.isEmpty())
            return;
        const QList<Message> out = std::exchange(messages, {});
        if (previous == defaultHandler()) {
            QByteArray bytes;
            for (const Message &m : out) {
                const QMessageLogContext context(m.file, m.line, m.function, m.category);
                bytes += qFormatLogMessage(m.type, context, m.text).toLocal8Bit();
                bytes += '\n';
            }
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
            std::fflush(stderr);
            return;
        }
        for (const Message &m : out) {
            const QMessageLogContext context(m.file, m.line, m.function, m.category);
            previous(m.type, context, m.text);
        }
    }
};

State &state()
{
    static State s;
    return s;
}

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    State &s = state();
    s.messages.append(Message{type, context.file, context.line, context.function,
                              context.category, text});
    // A warning may be fatal (QT_FATAL_WARNINGS): nothing stays behind it.
    if (type != QtDebugMsg && type != QtInfoMsg)
        s.write();
}

} // namespace

TraceBuffer::TraceBuffer()
{
    State &s = state();
    if (s.depth++ == 0)
        s.previous = qInstallMessageHandler(collect);
}

TraceBuffer::~TraceBuffer()
{
    State &s = state();
    s.write();
    if (--s.depth == 0)
        qInstallMessageHandler(s.previous);
}

void TraceBuffer::flush()
{
    state().write();
}
