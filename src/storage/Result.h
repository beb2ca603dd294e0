// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <utility>

namespace veltrana {

// What went wrong, so that screens can pick their message box and the
// command-line tool its exit code.
enum class FileError
{
    None,
    NotFound,       // the file or its folder does not exist (disk not inserted)
    WriteProtected, // the folder or file cannot be written
    DiskFull,       // no room left for the file
    TooManyRecords, // a records file of more than 51 clients
    Damaged,        // contents that cannot be read as the expected format
    InUse,          // another program is writing the data folder
    ChangedByOther, // the file changed on disk since it was loaded
    Other,
};

// A failure on its way into a Result of any type:
//   return Failure{FileError::Damaged, tr("...")};
struct Failure
{
    FileError error = FileError::Other;
    // A clear, user-facing sentence, naming the file where there is one.
    QString message;
};

// The one shape of "it worked (here is the value) or here is why not" used by
// every layer. `error` and `message` are plain fields so that a screen can
// switch on the kind and show the sentence; both are empty on success.
// The core only fills them in; showing them is for the screens and the
// command-line tool.
template <typename T> class Result
{
public:
    FileError error = FileError::None;
    QString message;

    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : error(failure.error), message(std::move(failure.message))
    {
        if (error == FileError::None)
            error = FileError::Other;
    }
    static Result failure(FileError error, const QString& message) { return Failure{error, message}; }

    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }

    // The error of a failed result, to hand on in a result of another type.
    Failure why() const { return {error, message}; }

    // The value; only on success.
    T& value() & { return *m_value; }
    const T& value() const& { return *m_value; }
    T&& value() && { return std::move(*m_value); }
    T& operator*() & { return *m_value; }
    const T& operator*() const& { return *m_value; }
    T&& operator*() && { return std::move(*m_value); }
    T* operator->() { return &*m_value; }
    const T* operator->() const { return &*m_value; }

private:
    std::optional<T> m_value;
};

// The result of an operation that gives nothing back but can fail.
template <> class Result<void>
{
public:
    FileError error = FileError::None;
    QString message;

    Result() = default;
    Result(Failure failure) : error(failure.error), message(std::move(failure.message))
    {
        if (error == FileError::None)
            error = FileError::Other;
    }
    static Result success() { return {}; }
    static Result failure(FileError error, const QString& message) { return Failure{error, message}; }

    bool ok() const { return error == FileError::None; }
    explicit operator bool() const { return ok(); }

    Failure why() const { return {error, message}; }
};

} // namespace veltrana
