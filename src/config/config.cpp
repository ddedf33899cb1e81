/*
 * Collects settings from the command line and from files into two sets of parallel lists: one
 * entry per key with its latest value, and one entry per line read, in order. Both sources end in
 * `store`, so whatever is read later overrides what `value` returns, while `valueLines`, `lines`
 * and `allLines` still give the earlier lines. Files are read line by line, and an INCLUDE line
 * reads the named file on the spot through the same private `readFile`. Includes that fail are
 * kept as problems and do not stop the reading.
 */
#include "config/config.h"

#include <memory>

#include <QDebug>
#include <QIODevice>
#include <QTextStream>

#include "config/configfiles.h"
#include "config/itemline.h"

Config config;

namespace {

bool startsWithDash(const QString &arg)
{
    return arg.startsWith(QLatin1Char('-'));
}

// "-5" and "-.5" are values, not options.
bool isNegativeNumber(const QString &arg)
{
    // Looks only at the second character, so the caller must have found the leading dash already.
    // A lone "-" is not a number.
    return arg.size() > 1 && (arg.at(1).isNumber() || arg.at(1) == QLatin1Char('.'));
}

// Longer lines are no configuration anyone wrote; reading stays bounded.
const qint64 maxLineChars = 64 * 1024;

// The next line of at most maxLineChars; longer ones are skipped whole.
// lineNumber counts the lines of the file read so far.
bool readBoundedLine(QTextStream &in, QString &line, const QString &path, qsizetype &lineNumber)
{
    // Asking for one character more than allowed tells a line of exactly the limit, which is
    // accepted, from a longer one.
    while (in.readLineInto(&line, maxLineChars + 1)) {
        // Counted before the length test, so that a skipped line still moves the numbers of the
        // lines after it.
        ++lineNumber;
        if (line.size() <= maxLineChars)
            return true;
        // A piece shorter than the limit ends where the line does.
        QString piece;
        // Reads away the remainder of the long line; otherwise its tail would come back as a line
        // of its own and be taken for a setting.
        while (in.readLineInto(&piece, maxLineChars + 1) && piece.size() > maxLineChars) {
        }
        qDebug().noquote() << QStringLiteral("Skipping a line longer than %1 characters in "
                                             "config file : %2")
                                  .arg(maxLineChars)
                                  .arg(path);
    }
    return false;
}

const ConfigFiles &fileSystem()
{
    // Built at first use, so it does not depend on the order in which global objects are
    // constructed.
    static const ConfigFiles files;
    return files;
}

} // namespace

void Config::store(const QString &key, const QString &value, const QString &rest,
                   const QString &file, qsizetype lineNumber)
{
    const auto found = keyIndex.constFind(key);
    if (found != keyIndex.cend()) {
        latestValues[*found] = value;
        latestRests[*found] = rest;
    } else {
        // The position is the size before the append below; swapping the two lines would make each
        // index point one too far.
        keyIndex.insert(key, keys.size());
        keys << key;
        latestValues << value;
        latestRests << rest;
    }
    // These four lists grow together, one entry per call, and are read by a common index. After "A
    // 1" and "A 2", `value` gives "2" for A, but both lines stand here.
    lineKeys << key;
    lineRests << rest;
    lineFiles << file;
    lineNumbers << lineNumber;
}

void Config::parseCommandLine(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args << QString::fromUtf8(argv[i]);

    qsizetype i = 0;
    while (i < args.size()) {
        // Words before the first option, normally the program name among them, are passed over.
        if (!startsWithDash(args.at(i))) {
            ++i;
            continue;
        }
        const QString key = args.at(i);
        QString value;
        if (i + 1 < args.size()) {
            const QString &next = args.at(i + 1);
            if (!startsWithDash(next) || isNegativeNumber(next))
                value = next;
        }
        qsizetype j = i + 1;
        QStringList restParts;
        while (j < args.size() && !startsWithDash(args.at(j)))
            restParts << args.at(j++);
        // For "-f a b -g" this stores key "-f" with value "a" and rest "a b", then "-g" with both
        // empty. The dash stays part of the key.
        store(key, value, restParts.join(QLatin1Char(' ')));
        i = j;
    }
}

bool Config::readFile(const QString &path)
{
    QStringList openChain;
    return readFile(path, openChain);
}

bool Config::readFile(const QString &path, QStringList &openChain)
{
    // A file that is already being read further up would include itself
    // without end: refuse it and go on with the including file.
    const ConfigFiles &from = files ? *files : fileSystem();
    // Compared by identity rather than by path, so that a link or another spelling of the path
    // does not hide a cycle.
    const QString identity = from.identity(path);
    if (!path.isEmpty() && openChain.contains(identity)) {
        qDebug().noquote() << "Can't include config file again : " + path;
        return false;
    }
    const std::unique_ptr<QIODevice> file = path.isEmpty() ? nullptr : from.open(path);
    if (!file) {
        qDebug().noquote() << "Can't open config file : " + path;
        return false;
    }
    // Added only after the file has opened, so the early returns above leave the chain as it was.
    // It is taken off again at the end, which lets a file be included twice in a row but not from
    // within itself.
    openChain << identity;
    QTextStream in(file.get());
    bool inCommentBlock = false;
    QString line;
    qsizetype lineNumber = 0;
    while (readBoundedLine(in, line, path, lineNumber)) {
        line = stripComment(line);
        if (isBlankLine(line))
            continue;
        QString key;
        QString value;
        const QString rest = takeFirstItem(line, key);
        takeFirstItem(rest, value);
        // Only the two directives below ignore case; other keys are stored as written and looked
        // up exactly.
        const QString upperKey = key.toUpper();
        if (upperKey == QLatin1String("%COMMENT")) {
            // Value 1 starts a block in which other lines are dropped, INCLUDE lines too. Any
            // other value, or none, ends it. The flag is local, so a block does not reach into the
            // including file.
            inCommentBlock = value.toInt() == 1;
            if (inCommentBlock)
                continue;
        } else if (inCommentBlock) {
            continue;
        }
        // The included lines land between the lines before and after the INCLUDE, so a setting
        // further down in this file overrides one from the included file.
        if (upperKey == QLatin1String("INCLUDE"))
            include(value, openChain, path, lineNumber);
        else
            store(key, value, rest, path, lineNumber);
    }
    openChain.removeLast();
    return true;
}

// A FIFO or a device would make start-up wait, or read without end; a chain
// without end would exhaust the stack.
void Config::include(const QString &path, QStringList &openChain, const QString &from,
                     qsizetype lineNumber)
{
    // The chain counts the outermost file as well: with 64 files open the 64th nested level is
    // still read, with 65 open the next include is refused.
    if (openChain.size() > maxIncludeDepth) {
        qDebug().noquote() << QStringLiteral("Can't include config file deeper than %1 levels : "
                                             "%2 (%3 line %4)")
                                  .arg(maxIncludeDepth)
                                  .arg(path, from)
                                  .arg(lineNumber);
        readProblems.append({QStringLiteral("Can't include config file deeper than %1 levels : %2")
                                 .arg(maxIncludeDepth)
                                 .arg(path),
                             from, lineNumber, QStringLiteral("INCLUDE")});
        return;
    }
    // Asked before opening, as opening a FIFO may already block. A missing file passes here and
    // fails in `readFile` below.
    if ((files ? *files : fileSystem()).kind(path) == ConfigFiles::Kind::Other) {
        qDebug().noquote() << "Can't include config file, not a regular file : " + path;
        readProblems.append({"Can't include config file, not a regular file : " + path, from,
                             lineNumber, QStringLiteral("INCLUDE")});
        return;
    }
    if (!readFile(path, openChain))
        readProblems.append({"Can't include config file : " + path, from, lineNumber,
                             QStringLiteral("INCLUDE")});
}

QString Config::value(const QString &key, const QString &defaultValue) const
{
    // A key stored with an empty value counts as found and gives the empty string, not the
    // default.
    const auto found = keyIndex.constFind(key);
    return found != keyIndex.cend() ? latestValues.at(*found) : defaultValue;
}

QStringList Config::valueLines(const QString &key) const
{
    QStringList result;
    for (qsizetype i = 0; i < lineKeys.size(); ++i)
        if (lineKeys.at(i) == key)
            result << lineRests.at(i);
    return result;
}

QList<Config::Line> Config::lines(const QString &key) const
{
    QList<Line> result;
    for (qsizetype i = 0; i < lineKeys.size(); ++i)
        if (lineKeys.at(i) == key)
            result.append({lineRests.at(i), lineFiles.at(i), lineNumbers.at(i), key});
    return result;
}

QList<Config::Line> Config::allLines() const
{
    QList<Line> result;
    for (qsizetype i = 0; i < lineKeys.size(); ++i)
        result.append({lineRests.at(i), lineFiles.at(i), lineNumbers.at(i), lineKeys.at(i)});
    return result;
}

void Config::setFiles(const ConfigFiles *files)
{
    // Only the pointer is kept, so the object must live as long as files are read through it.
    this->files = files;
}

void Config::clear()
{
    // The index and the lists must be emptied together, or stored positions would point into the
    // wrong entries. `files` is left as set.
    keyIndex.clear();
    keys.clear();
    latestValues.clear();
    latestRests.clear();
    lineKeys.clear();
    lineRests.clear();
    lineFiles.clear();
    lineNumbers.clear();
    readProblems.clear();
}
