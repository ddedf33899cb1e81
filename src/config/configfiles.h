#pragma once

#include <memory>

#include <QString>

class QIODevice;

// How Config reaches the files it reads: the file system, unless a test or a
// fuzzer gives it files of its own.
class ConfigFiles
{
public:
    enum class Kind { Missing, Regular, Other };

    virtual ~ConfigFiles() = default;

    virtual Kind kind(const QString &path) const;
    // The same for every name of one file: links resolved.
    virtual QString identity(const QString &path) const;
    // Open for reading as text, or nullptr.
    virtual std::unique_ptr<QIODevice> open(const QString &path) const;
};
