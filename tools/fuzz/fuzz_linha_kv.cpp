// A line of a journal listing: refused with a message or read.
#include "exchange/movimentos/erro_importacao.h"
#include "exchange/movimentos/linha_listagem_kv.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView linha(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const LinhaListagemKV l = LerLinhaListagemKV(linha, 1, 2024, 2);
        if (l.descricao.size() > 30 || l.dia < 1 || l.dia > 29)
            std::abort();
    } catch (const ErroImportacao &) {
    }
    return 0;
}
