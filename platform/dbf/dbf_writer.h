#pragma once

#include "platform/dbf/dbf_error.h"
#include "platform/dbf/dbf_reader.h"
#include "platform/text/code_page.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dbf
{

// Writes a new dBase table whose header names its code page. Values are
// given as text and written into their columns as they stand (numbers
// with a decimal point, dates as "yyyyMMdd"), encoded in the code page;
// a value wider than its field is cut. Throws dbf::Error on failure.
class Writer
{
public:
    Writer(const QString &path, const QList<Field> &fields, CodePage page = CodePage::Windows1252);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    // Appends a record; `values` in the order of the fields, missing ones
    // left blank.
    void append(const QStringList &values);
    // Writes the header and closes the file; also done by the destructor.
    void close();

private:
    QString m_path;
    CodePage m_page;
    void *m_handle = nullptr; // DBFHandle
    int m_fields = 0;
    int m_records = 0;
};

} // namespace dbf
