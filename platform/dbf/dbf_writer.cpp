/*
 * Creates a dBase table through shapelib and fills it row by row from text. The constructor
 * declares the fields, which fixes the columns append then writes, and m_records is the number of
 * the next record. The table is finished by close, after which append must not be called, as the
 * handle is null.
 */
#include "platform/dbf/dbf_writer.h"

#include "platform/dbf/shapelib_hooks.h"

#include <QDir>
#include <QFile>

#include <shapefil.h>

namespace dbf
{

namespace
{

DBFHandle handleOf(void *h)
{
    return static_cast<DBFHandle>(h);
}

// shapelib stores the number after "LDID/" in the header's driver byte, where codePageOfDriver
// finds it: 36 is 0x24 and reads back as Ibm860.
const char *driverOf(CodePage page)
{
    switch (page) {
    case CodePage::Ibm850:
        return "LDID/2";
    case CodePage::Ibm860:
        return "LDID/36";
    case CodePage::Windows1252:
        break;
    }
    return "LDID/87";
}

} // namespace

Writer::Writer(const QString &path, const QList<Field> &fields, CodePage page) : m_path(path), m_page(page)
{
    ShapelibHooks hooks;
    m_handle = DBFCreateLL(QFile::encodeName(path).constData(), driverOf(page), hooks.get());
    if (!m_handle)
        throw Error(QStringLiteral("Não foi possível criar o ficheiro dBase %1%2")
                        .arg(QDir::toNativeSeparators(path), hooks.detail()));
    for (const Field &f : fields) {
        const QByteArray name = text::encode(f.name, page).bytes;
        if (DBFAddNativeFieldType(handleOf(m_handle), name.constData(), f.type, f.width, f.decimals) < 0)
            throw Error(QStringLiteral("Não foi possível criar o campo %1 em %2%3")
                            .arg(f.name, QDir::toNativeSeparators(path), hooks.detail()));
    }
    m_fields = int(fields.size());
}

Writer::~Writer()
{
    close();
}

void Writer::append(const QStringList &values)
{
    ShapelibHooks hooks;
    for (int i = 0; i < m_fields; ++i) {
        // With three fields and two values the third is written empty; values beyond the last
        // field are ignored.
        const QByteArray bytes = text::encode(i < values.size() ? values.at(i) : QString(), m_page).bytes;
        // Written as it stands, so that a test can put any text in a
        // number column.
        if (!DBFWriteAttributeDirectly(handleOf(m_handle), m_records, i, const_cast<char *>(bytes.constData())))
            throw Error(QStringLiteral("Não foi possível gravar o registo %1 em %2%3")
                            .arg(m_records + 1)
                            .arg(QDir::toNativeSeparators(m_path), hooks.detail()));
    }
    // Counted only once the whole row is written: if a field of record 4 fails, the next append
    // starts at 4 again.
    ++m_records;
}

void Writer::close()
{
    if (m_handle) {
        DBFClose(handleOf(m_handle));
        m_handle = nullptr;
    }
}

} // namespace dbf
