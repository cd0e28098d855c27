#include "core/update/programa_assinado.h"

#include "core/helpers/debug_trace.h"
#include "core/main_window/ligacoes_externas.h"
#include "platform/files/folder.h"
#include "platform/net/signature.h"
#include "platform/net/verified_program.h"

#include <QFile>

bool AssinaturaValida(const QString &programa, const ServidorDescargas &servidor)
{
    return net::verifyFile(programa, net::signaturePathFor(programa), servidor.chavePublica) ==
           net::SignatureCheck::Valid;
}

ArranqueAssinado IniciarProgramaAssinado(const QString &programa, const ServidorDescargas &servidor)
{
    const net::PreparedProgram copia =
        net::prepareVerifiedProgram(programa, servidor.chavePublica, servidor.pastaExecucao);
    if (copia.check != net::SignatureCheck::Valid) {
        DebugTrace(QStringLiteral("Assinatura recusada: ") + programa);
        return ArranqueAssinado::AssinaturaInvalida;
    }
    if (!copia.ready()) {
        DebugTrace(QStringLiteral("Cópia verificada não gravada: ") + copia.errorText);
        return ArranqueAssinado::NaoIniciado;
    }
    return ligacoesExternas().IniciarPrograma(copia.path, {}) ? ArranqueAssinado::Iniciado
                                                              : ArranqueAssinado::NaoIniciado;
}

void ApagarProgramaDescarregado(const QString &programa)
{
    files::removeFile(programa);
    files::removeFile(net::signaturePathFor(programa));
}
