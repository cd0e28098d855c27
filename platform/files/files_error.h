#pragma once

#include <QString>

#include <stdexcept>

namespace files
{

// A file or folder that could not be reached, made, read or written, with
// the message for the user.
class Error : public std::runtime_error
{
public:
    enum class Kind {
        System,       // the system refused; code() holds errno
        UntrustedLink, // a link on the way belongs to someone the program does not follow
        NotAFile       // a FIFO, device, socket or folder where a file was expected
    };

    Error(Kind kind, const QString &message, int code = 0)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message), m_code(code)
    {
    }

    Kind kind() const { return m_kind; }
    const QString &message() const { return m_message; }
    // errno for System errors, else 0.
    int code() const { return m_code; }

    // "<what>: <the system's reason>", for an errno.
    static Error fromErrno(const QString &what, int code);
    // The refusal of `path`, which is not a regular file but what `mode`
    // says (a FIFO, a device, ...).
    static Error notAFile(const QString &path, unsigned mode);

private:
    Kind m_kind;
    QString m_message;
    int m_code;
};

} // namespace files
