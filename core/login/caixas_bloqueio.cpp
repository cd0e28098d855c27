#include "core/login/caixas_bloqueio.h"

#include <exception>

namespace
{

AccaoCaixasBloqueio &registada()
{
    static AccaoCaixasBloqueio accao;
    return accao;
}

} // namespace

void RegistarCaixasBloqueio(AccaoCaixasBloqueio accao)
{
    registada() = std::move(accao);
}

void ActivarCaixasBloqueio(bool activas)
{
    const AccaoCaixasBloqueio accao = registada();
    if (!accao)
        return;
    try {
        accao(activas);
    } catch (const std::exception &) {
        // A frame half torn down must not stop the login.
    }
}
