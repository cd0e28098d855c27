#pragma once

#include <QString>

#include <stdexcept>

namespace dbf
{

// A dBase file that cannot be opened, lacks a field, or holds a value that
// does not read as its field's type. The message is for the user and names
// the file and, where there is one, the record (from 1) and the field.
class Error : public std::runtime_error
{
public:
    explicit Error(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// An amount with a digit other than 0 beyond its second decimal: the
// books are kept in cents, and an import that meets one takes nothing of
// its file, even where it passes over other records that do not read.
class FractionOfCentError : public Error
{
public:
    using Error::Error;
};

} // namespace dbf
