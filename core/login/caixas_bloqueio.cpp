#include "core/login/caixas_bloqueio.h"

#include <exception>

namespace
{

struct Estado {
    AccaoCaixasBloqueio accao;
    bool activas = false;
};

Estado &estado()
{
    static Estado e;
    return e;
}

} // namespace

void RegistarCaixasBloqueio(AccaoCaixasBloqueio accao)
{
    estado().accao = std::move(accao);
}

bool CaixasBloqueioActivas()
{
    return estado().activas;
}

void ActivarCaixasBloqueio(bool activas)
{
    estado().activas = activas;
    const AccaoCaixasBloqueio accao = estado().accao;
    if (!accao)
        return;
    try {
        accao(activas);
    } catch (const std::exception &) {
        // A frame half torn down must not stop the login.
    }
}
