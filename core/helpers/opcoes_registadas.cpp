#include "core/helpers/opcoes_registadas.h"

#include <map>

namespace
{

std::map<QString, AccaoComValores> &registo()
{
    static std::map<QString, AccaoComValores> accoes;
    return accoes;
}

} // namespace

void RegistarOpcaoComValores(const QString &nome, AccaoComValores accao)
{
    if (accao)
        registo()[nome] = std::move(accao);
    else
        registo().erase(nome);
}

std::optional<QVariant> ExecutarOpcaoComValores(const QString &nome, const QVariantList &valores)
{
    const auto it = registo().find(nome);
    if (it == registo().end())
        return std::nullopt;
    // A copy: the action may register or remove names while it runs.
    const AccaoComValores accao = it->second;
    return accao(valores);
}

void RegistarOpcao(const QString &nome, AccaoOpcao accao)
{
    if (!accao) {
        registo().erase(nome);
        return;
    }
    registo()[nome] = [accao = std::move(accao)](const QVariantList &) { return QVariant(accao()); };
}

bool OpcaoRegistada(const QString &nome)
{
    return registo().count(nome) != 0;
}

std::optional<int> ExecutarOpcaoRegistada(const QString &nome)
{
    const std::optional<QVariant> resultado = ExecutarOpcaoComValores(nome);
    if (!resultado)
        return std::nullopt;
    return resultado->toInt();
}
