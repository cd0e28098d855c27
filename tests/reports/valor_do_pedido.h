#pragma once

#include "reports/dialogs/pedido_mapa.h"

// What a report dialog's request gives a query parameter or a variable
// (PedidoMapa::parametros, PedidoMapa::variaveis); invalid when it gives
// that name nothing.
inline QVariant valorDoPedido(const QList<QPair<QString, QVariant>> &valores, const QString &nome)
{
    for (const auto &[n, v] : valores)
        if (n == nome)
            return v;
    return {};
}
