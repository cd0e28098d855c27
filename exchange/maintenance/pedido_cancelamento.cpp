#include "exchange/maintenance/pedido_cancelamento.h"

#include <memory>

db::Progress ProgressoDaBase(ui::Progress *barra, const PedidoCancelamento *pedido)
{
    if (barra)
        barra->setRange(0, 100);
    auto ultimo = std::make_shared<qint64>(-1);
    return [barra, pedido, ultimo](qint64 feito, qint64 total) {
        const qint64 percentagem = total > 0 ? feito * 100 / total : 100;
        if (percentagem != *ultimo) {
            *ultimo = percentagem;
            if (barra) {
                barra->setPosition(percentagem);
                barra->processEvents();
            }
        }
        return !(pedido && pedido->Pedido());
    };
}
