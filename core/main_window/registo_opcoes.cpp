#include "core/main_window/registo_opcoes.h"

#include <QPointer>

#include <map>

namespace
{

std::map<QString, AccaoOpcao> &registo()
{
    static std::map<QString, AccaoOpcao> accoes;
    return accoes;
}

} // namespace

void RegistarOpcao(const QString &nome, AccaoOpcao accao)
{
    if (accao)
        registo()[nome] = std::move(accao);
    else
        registo().erase(nome);
}

bool OpcaoRegistada(const QString &nome)
{
    return registo().count(nome) != 0;
}

std::optional<int> ExecutarOpcaoRegistada(const QString &nome)
{
    const auto it = registo().find(nome);
    if (it == registo().end())
        return std::nullopt;
    // A copy: the action may register or remove names while it runs.
    const AccaoOpcao accao = it->second;
    return accao();
}

void RegistarDialogoModal(const QString &nome, QDialog *dialogo)
{
    QPointer<QDialog> d(dialogo);
    RegistarOpcao(nome, [d]() { return d ? ui::interaction().showModal(*d) : int(QDialog::Rejected); });
}
