#pragma once

#include <QString>

#include <stdexcept>

namespace report
{

// Where something was found in a layout file; line and column are 1-based,
// 0 when unknown.
struct SourcePos {
    int line = 0;
    int column = 0;
};

// An error of the report layer: a layout that cannot be read, an expression
// that cannot be evaluated, an export that could not be written. The text is
// meant for the user (Portuguese); line and column point into the layout.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message, SourcePos pos = {}, const QString &source = {});

    const QString &message() const { return m_message; }
    const QString &source() const { return m_source; }
    int line() const { return m_pos.line; }
    int column() const { return m_pos.column; }
    SourcePos pos() const { return m_pos; }

    // The full text shown to the user: source, line and column, message.
    QString text() const;

    // The same error located in a file (keeps the position).
    Error withSource(const QString &source) const { return Error(m_message, m_pos, source); }
    // The same error at an element's position when it has none of its own.
    Error at(SourcePos pos) const;

private:
    QString m_message;
    QString m_source;
    SourcePos m_pos;
};

} // namespace report
