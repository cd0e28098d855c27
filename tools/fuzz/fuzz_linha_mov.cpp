// A line of the movement file: the reader refuses it or reads it, and
// what it reads is written back and read again unchanged.
#include "exchange/ficheiro_saida.h"
#include "exchange/movimentos/erro_importacao.h"
#include "exchange/movimentos/ficheiro_mov.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView linha(reinterpret_cast<const char *>(data), qsizetype(size));
    LinhaFicheiroMov l;
    try {
        l = LerLinhaMov(linha, 1, 2024);
    } catch (const ErroImportacao &) {
        return 0;
    }
    QByteArray escrita;
    try {
        EscreverLinhaMov(escrita, l);
    } catch (const ErroExportacao &) {
        std::abort(); // whatever was read fits its columns again
    }
    if (escrita.size() != kTamanhoLinhaMov + 2 || !(LerLinhaMov(escrita.chopped(2), 1, 2024) == l))
        std::abort();
    return 0;
}
