#pragma once

#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <type_traits>
#include <utility>

// Runs `trabalho` inside the caller's open transaction, or in one of its
// own that is committed when the work returns and rolled back when it
// throws.
template <class Trabalho> auto EscritaAtomica(db::Database &firma, Trabalho &&trabalho)
{
    if (firma.inTransaction())
        return std::forward<Trabalho>(trabalho)();
    db::Transaction transaccao(firma);
    if constexpr (std::is_void_v<decltype(trabalho())>) {
        std::forward<Trabalho>(trabalho)();
        transaccao.commit();
    } else {
        auto resultado = std::forward<Trabalho>(trabalho)();
        transaccao.commit();
        return resultado;
    }
}
