#include "reports/tables/validar_contas.h"

#include "core/helpers/text.h"
#include "platform/db/database.h"

#include <QRegularExpression>

namespace
{

const QString kCabecalho = QStringLiteral("Contas não existentes :\r\n");
const QString kQuebra = QStringLiteral("\r\n");

} // namespace

ProcuraContaGeral ProcuraNoPlanoGeral(db::Database &firma)
{
    return [&firma](const QString &codigo) -> std::optional<QString> {
        const QList<QVariantMap> linhas =
            firma.query(QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = :codigo LIMIT 1"),
                        {{QStringLiteral(":codigo"), codigo}});
        if (linhas.isEmpty())
            return std::nullopt;
        return linhas.first().value(QStringLiteral("PlaDes")).toString();
    };
}

QStringList LinhasDaLista(const QString &texto)
{
    static const QRegularExpression quebra(QStringLiteral("\r\n|\n|\r"));
    QStringList linhas = texto.split(quebra);
    // A final line break ends the last line; it starts no new one.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

VerificacaoDeContas ValidarContas(const std::array<QString, 4> &listas, int lista, const ProcuraContaGeral &procura)
{
    VerificacaoDeContas r;
    QString mensagem = kCabecalho;
    for (int n = 1; n <= 4; ++n) {
        if (lista != 0 && lista != n)
            continue;
        for (const QString &linha : LinhasDaLista(listas[std::size_t(n - 1)])) {
            if (linha.isEmpty())
                continue;
            const std::optional<QString> descricao = procura ? procura(linha) : std::nullopt;
            if (!descricao)
                mensagem += kQuebra + Espacos(6) + linha;
            else if (lista == 0)
                r.detalhes << PreencherDireita(linha, 8) + QLatin1Char(' ') + *descricao;
        }
    }
    if (mensagem != kCabecalho)
        r.mensagem = mensagem;
    return r;
}
