#include "exchange/fraccoes_centimo.h"

#include "exchange/ficheiro_saida.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace
{

// A stored amount is a count of ten-thousandths: the cents are whole when
// it is a multiple of 100. A REAL left by a hand edit is read as the
// program reads it (rounded to the count) before the test.
const QString kSql = QStringLiteral("SELECT MovMes, MovNint, MovCon, MovValor FROM PLA_MOV "
                                    "WHERE typeof(MovValor) = 'real' OR MovValor % 100 <> 0 "
                                    "ORDER BY MovMes, MovNint, rowid");

// How many lines the message names; the rest are counted.
constexpr std::size_t kListadas = 20;

// The amount with its every significant decimal, at least two: "5,005".
QString valorCompleto(Money valor)
{
    QString texto = valor.toString(4);
    while (texto.endsWith(QLatin1Char('0')) && texto.indexOf(QLatin1Char(',')) < texto.size() - 3)
        texto.chop(1);
    return texto;
}

} // namespace

std::vector<LinhaFraccaoCentimo> LinhasComFraccoesDeCentimo(db::Database &firma)
{
    std::vector<LinhaFraccaoCentimo> linhas;
    db::Statement q(firma, kSql);
    while (q.step()) {
        const Money valor = q.asMoney(3);
        if (valor.raw() % (Money::Scale / 100) != 0)
            linhas.push_back({{int(q.asInteger(0)), q.asInteger(1)}, q.asString(2), valor});
    }
    return linhas;
}

QString TextoFraccoesDeCentimo(const std::vector<LinhaFraccaoCentimo> &linhas)
{
    QString texto =
        (linhas.size() == 1 ? QStringLiteral("O ano tem 1 linha de movimentos com um valor em fracções de cêntimo "
                                             "(mais de duas casas decimais), gravado")
                            : QStringLiteral("O ano tem %1 linhas de movimentos com valores em fracções de cêntimo "
                                             "(mais de duas casas decimais), gravados")
                                  .arg(linhas.size())) +
        QStringLiteral(" por uma versão anterior do programa. O ficheiro só leva duas casas decimais e os seus "
                       "totais não bateriam certo, por isso não foi gravado.\r\n\r\n"
                       "Corrija estas linhas para cêntimos inteiros e exporte de novo:\r\n");
    for (std::size_t i = 0; i < linhas.size() && i < kListadas; ++i) {
        const LinhaFraccaoCentimo &l = linhas[i];
        texto += QStringLiteral("\r\n   Período %1, Nº %2, Conta %3: %4")
                     .arg(l.documento.MovMes)
                     .arg(l.documento.MovNint)
                     .arg(l.conta.trimmed().isEmpty() ? QStringLiteral("(sem conta)") : l.conta.trimmed(),
                          valorCompleto(l.valor));
    }
    if (linhas.size() > kListadas)
        texto += QStringLiteral("\r\n   ... e mais %1.").arg(linhas.size() - kListadas);
    return texto;
}

void RecusarFraccoesDeCentimo(db::Database &firma)
{
    const std::vector<LinhaFraccaoCentimo> linhas = LinhasComFraccoesDeCentimo(firma);
    if (!linhas.empty())
        throw ErroExportacao(TextoFraccoesDeCentimo(linhas));
}
