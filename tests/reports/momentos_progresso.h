#pragma once

#include "reports/runner/contexto_mapa.h"

#include <memory>
#include <vector>

// The context's query progress window as before, each moment its window
// is asked for (how long the query runs before it shows) written down.
inline std::shared_ptr<std::vector<int>> AnotarMomentosDoProgresso(ContextoMapa &contexto)
{
    auto momentos = std::make_shared<std::vector<int>>();
    contexto.progressoConsulta = [momentos, antes = contexto.progressoConsulta](int aposMs) {
        momentos->push_back(aposMs);
        return antes ? antes(aposMs) : ContextoMapa::ProgressoConsulta{};
    };
    return momentos;
}
