#include "ledger/charts/pedidos_de_conta.h"

#include "core/helpers/opcoes_registadas.h"

namespace
{

QString nomeNovaConta(Chart chart)
{
    return QStringLiteral("TFormPlanoInserir.NovaConta.%1").arg(int(chart));
}

const QString kEscolherConta = QStringLiteral("TFormLancamentosSelConta.EscolherConta");

} // namespace

void RegistarNovaConta(Chart chart, AccaoNovaConta accao)
{
    if (!accao) {
        RegistarOpcaoComValores(nomeNovaConta(chart), {});
        return;
    }
    RegistarOpcaoComValores(nomeNovaConta(chart), [accao = std::move(accao)](const QVariantList &v) {
        return QVariant(accao(v.value(0).toString(), v.value(1).toBool()));
    });
}

bool NovaContaDisponivel(Chart chart)
{
    return OpcaoRegistada(nomeNovaConta(chart));
}

std::optional<QString> PedirNovaConta(Chart chart, const QString &texto, bool porDescricao)
{
    const auto codigo = ExecutarOpcaoComValores(nomeNovaConta(chart), {texto, porDescricao});
    if (!codigo)
        return std::nullopt;
    return codigo->toString();
}

void RegistarEscolhaDeConta(AccaoEscolherConta accao)
{
    if (!accao) {
        RegistarOpcaoComValores(kEscolherConta, {});
        return;
    }
    RegistarOpcaoComValores(kEscolherConta, [accao = std::move(accao)](const QVariantList &v) {
        return QVariant(accao(Chart(v.value(0).toInt()), v.value(1).toString()));
    });
}

std::optional<QString> PedirEscolhaDeConta(Chart chart, const QString &procura)
{
    const auto escolha = ExecutarOpcaoComValores(kEscolherConta, {int(chart), procura});
    if (!escolha)
        return std::nullopt;
    return escolha->toString();
}
