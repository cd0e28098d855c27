// A dBase file: opened and every value of every record read, each either
// read or refused with a dbf::Error.
#include "platform/dbf/dbf_reader.h"

#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir pasta;
    const QString caminho = pasta.filePath(QStringLiteral("f.dbf"));
    {
        QFile f(caminho);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        const dbf::Reader r(caminho);
        const int campos = r.fieldCount();
        for (int i = 0; i < r.recordCount() && i < 64; ++i) {
            try {
                r.isDeleted(i);
                for (int c = 0; c < campos; ++c) {
                    r.field(c);
                    r.text(i, c);
                    for (auto ler : {+[](const dbf::Reader &x, int a, int b) { x.integer(a, b); },
                                     +[](const dbf::Reader &x, int a, int b) { x.money(a, b); },
                                     +[](const dbf::Reader &x, int a, int b) { x.date(a, b); }}) {
                        try {
                            ler(r, i, c);
                        } catch (const dbf::Error &) {
                        }
                    }
                }
            } catch (const dbf::Error &) {
            }
        }
    } catch (const dbf::Error &) {
    }
    return 0;
}
