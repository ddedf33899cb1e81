/*
 * Turns the text of a sequence file into a tree of steps in two passes. readFile and readText
 * first gather the lines that matter into one flat list, with included files put in place of their
 * INCLUDE line; build then nests that list into REPEAT and ON_ABORT blocks, reading each step by
 * the grammar table. Errors are collected and reading goes on where it can, so a returned Sequence
 * is complete only when problems() is empty. Lines and problems add up over calls: use a new
 * parser for each sequence.
 */
#include "procedures/sequenceparser.h"

#include <cmath>

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "config/itemline.h"
#include "config/strictnumber.h"

namespace {

// One row a step word; a line must have 1 + names + numbers items, so RAMP takes 1 + 1 + 2 = 4.
struct Grammar
{
    const char *word;
    SequenceStep::Kind kind;
    // Items after the word: names first, then numbers.
    int names;
    // The numbers keep the order of the line, and SequenceChecker and SequenceControl read them by
    // index: for RAMP, 0 is the flow and 1 the seconds. Changing the order here means changing it
    // there.
    int numbers;
    const char *usage;
};

const Grammar grammar[] = {
    {"OPEN", SequenceStep::Open, 1, 0, "OPEN VALVE"},
    {"CLOSE", SequenceStep::Close, 1, 0, "CLOSE VALVE"},
    {"SET", SequenceStep::Set, 1, 1, "SET MFC FLOW"},
    {"RAMP", SequenceStep::Ramp, 1, 2, "RAMP MFC FLOW SECONDS"},
    {"GAS", SequenceStep::Gas, 2, 1, "GAS CHANNEL GAS FLOW"},
    {"DOSE", SequenceStep::Dose, 1, 2, "DOSE MFC AMOUNT FLOW"},
    {"WAIT", SequenceStep::Wait, 0, 1, "WAIT SECONDS"},
    {"WAIT_FLOW", SequenceStep::WaitFlow, 1, 3, "WAIT_FLOW MFC LOW HIGH TIMEOUT"},
    {"CHECK_NO_FLOW", SequenceStep::CheckNoFlow, 1, 2, "CHECK_NO_FLOW MFC BELOW SECONDS"},
    {"REPEAT", SequenceStep::Repeat, 0, 1, "REPEAT N"},
    {"MESSAGE", SequenceStep::Message, 1, 0, "MESSAGE \"TEXT\""},
};

// Expects the word in upper case already and compares it whole, so WAIT does not match WAIT_FLOW.
const Grammar *grammarOf(const QString &word)
{
    for (const Grammar &g : grammar)
        if (word == QLatin1String(g.word))
            return &g;
    return nullptr;
}

QStringList itemsOf(const QString &line)
{
    QStringList items;
    QString rest = line;
    QString item;
    // Each turn takes one item off the front of rest. A MESSAGE's text has to come out as a single
    // item, since its row allows just one.
    while (!isBlankLine(rest)) {
        rest = takeFirstItem(rest, item);
        items << item;
    }
    return items;
}

} // namespace

Sequence SequenceParser::parse(const QString &path)
{
    readFile(path, QString(), 0);
    return build(path);
}

Sequence SequenceParser::parseText(const QString &text, const QString &fileName)
{
    // No readFile() call put this text's file on the chain, so it is done here, for an INCLUDE
    // inside the text to be compared with.
    openChain << QFileInfo(fileName).absoluteFilePath();
    readText(text, fileName);
    openChain.removeLast();
    return build(fileName);
}

void SequenceParser::readFile(const QString &path, const QString &from, qsizetype fromLine)
{
    const QFileInfo info(path);
    // The canonical path makes two spellings of one file, or a link to it, count as the same. It
    // is empty for a file that does not exist, hence the absolute path then.
    const QString identity = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    if (openChain.contains(identity)) {
        problem(from, fromLine, tr("%1 includes itself").arg(path));
        return;
    }
    // The top file is on the chain too, so a limit of 3 lets three nested files open below it and
    // refuses the fourth.
    if (openChain.size() > maxIncludeDepth) {
        problem(from, fromLine, tr("INCLUDE nested deeper than %1 files").arg(maxIncludeDepth));
        return;
    }
    QFile file(path);
    // A FIFO or a device would wait or read without end.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        // The top file has no including line to blame, so the problem names the file itself.
        problem(from.isEmpty() ? path : from, fromLine, tr("cannot read %1").arg(path));
        return;
    }
    if (file.size() > maxFileBytes) {
        problem(path, 0, tr("larger than %1 bytes").arg(maxFileBytes));
        return;
    }
    openChain << identity;
    // The read is capped as well, in case the file grows after its size was tested.
    readText(QString::fromUtf8(file.read(maxFileBytes)), path);
    // Only files still being read are on the chain. The same file may thus be included twice in a
    // row, and its steps then appear twice.
    openChain.removeLast();
}

void SequenceParser::readText(const QString &text, const QString &file)
{
    const QStringList textLines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < textLines.size(); ++i) {
        const QString content = stripComment(textLines.at(i));
        if (isBlankLine(content))
            continue;
        const QStringList items = itemsOf(content);
        // Handled before the steps are nested, so a block may begin in one file and end in
        // another. The path is used as written: a relative one starts from the working directory,
        // not from the including file.
        if (items.first().toUpper() == QLatin1String("INCLUDE")) {
            if (items.size() != 2)
                problem(file, i + 1, tr("expected: %1").arg(QStringLiteral("INCLUDE FILE")));
            else
                readFile(items.at(1), file, i + 1);
            continue;
        }
        if (lines.size() >= maxLines) {
            problem(file, i + 1, tr("more than %1 lines of steps").arg(maxLines));
            return;
        }
        // Line numbers count from 1 within their own file. The text has its spaces collapsed,
        // while the items stay as they were split.
        lines.append({file, i + 1, items, content.simplified()});
    }
}

Sequence SequenceParser::build(const QString &path)
{
    Sequence sequence;
    sequence.file = path;
    sequence.name = QFileInfo(path).fileName();
    // The open blocks; the innermost last. A block is a REPEAT step or ON_ABORT.
    QList<SequenceStep> open;
    // Runs parallel to open: each append or takeLast on one needs the same on the other.
    QList<bool> isAbort;
    // Gives the list that the next step belongs to, by the blocks open at the moment of the call.
    // The reference points into open or sequence, so it must not be kept while open changes.
    auto target = [&]() -> QList<SequenceStep> & {
        if (open.isEmpty())
            return sequence.steps;
        return isAbort.last() ? sequence.abortSteps : open.last().body;
    };
    for (const Line &line : std::as_const(lines)) {
        const QString word = line.items.first().toUpper();
        if (word == QLatin1String("END")) {
            if (line.items.size() != 1)
                problem(line, tr("expected: %1").arg(QStringLiteral("END")));
            if (open.isEmpty()) {
                problem(line, tr("END without REPEAT or ON_ABORT"));
                continue;
            }
            // The block is taken off before target() is asked, so a REPEAT lands in the block
            // around it. For a REPEAT inside ON_ABORT that is abortSteps. The steps of ON_ABORT
            // itself went there directly, so its marker needs no append.
            const SequenceStep block = open.takeLast();
            if (!isAbort.takeLast())
                target().append(block);
            continue;
        }
        if (word == QLatin1String("ON_ABORT")) {
            if (!open.isEmpty())
                problem(line, tr("ON_ABORT inside a block"));
            else if (sequence.ownAbortSteps)
                problem(line, tr("a second ON_ABORT"));
            if (!open.isEmpty() || sequence.ownAbortSteps) {
                // Its steps are read all the same, into a block that is dropped.
                open.append(SequenceStep{});
                isAbort.append(false);
                continue;
            }
            // Set as the block opens, so an empty ON_ABORT still counts as the sequence's own. The
            // marker only holds the place that is reported if END is missing.
            sequence.ownAbortSteps = true;
            SequenceStep marker;
            marker.file = line.file;
            marker.line = line.number;
            open.append(marker);
            isAbort.append(true);
            continue;
        }
        SequenceStep step;
        if (!parseStep(line, step))
            continue;
        if (step.kind == SequenceStep::Repeat) {
            open.append(step);
            isAbort.append(false);
        } else {
            target().append(step);
        }
    }
    // The steps of a REPEAT that was never closed are not in the sequence; only the problem tells
    // of them.
    for (qsizetype i = 0; i < open.size(); ++i)
        problem(open.at(i).file, open.at(i).line,
                isAbort.at(i) ? tr("ON_ABORT without END") : tr("REPEAT without END"));
    return sequence;
}

bool SequenceParser::parseStep(const Line &line, SequenceStep &step)
{
    const QString word = line.items.first().toUpper();
    const Grammar *g = grammarOf(word);
    if (!g) {
        problem(line, tr("unknown step %1").arg(line.items.first()));
        return false;
    }
    if (line.items.size() != 1 + g->names + g->numbers) {
        problem(line, tr("expected: %1").arg(QLatin1String(g->usage)));
        return false;
    }
    step.kind = g->kind;
    step.file = line.file;
    step.line = line.number;
    step.text = line.text;
    if (g->names > 0 && step.kind != SequenceStep::Message)
        step.device = line.items.at(1);
    if (g->names > 1)
        step.gas = line.items.at(2);
    // A MESSAGE has no gas or device: its text travels in the gas field.
    if (step.kind == SequenceStep::Message)
        step.gas = line.items.at(1);
    if (!takeNumbers(line, 1 + g->names, step))
        return false;
    if (step.kind == SequenceStep::Repeat) {
        const double n = step.numbers.first();
        // Tested before the conversion to int, so 2.5, 0 and counts above the limit never reach
        // count.
        if (n != std::floor(n) || n < 1 || n > maxRepeat) {
            problem(line, tr("REPEAT takes a whole number from 1 to %1").arg(maxRepeat));
            return false;
        }
        step.count = int(n);
    }
    return true;
}

bool SequenceParser::takeNumbers(const Line &line, int first, SequenceStep &step)
{
    bool ok = true;
    // Goes on after a bad number so that each one on the line is reported. numbers is then too
    // short, and the false result makes parseStep() reject the step, so later code can index a
    // step's numbers by the grammar.
    for (qsizetype i = first; i < line.items.size(); ++i) {
        const std::optional<double> value = strictNumber(line.items.at(i));
        if (!value) {
            problem(line, tr("%1 is not a number").arg(line.items.at(i)));
            ok = false;
            continue;
        }
        step.numbers << *value;
    }
    return ok;
}

void SequenceParser::problem(const Line &line, const QString &text)
{
    problem(line.file, line.number, text);
}

void SequenceParser::problem(const QString &file, qsizetype number, const QString &text)
{
    found.append({file, number, text});
}
