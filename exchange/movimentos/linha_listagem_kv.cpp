#include "exchange/movimentos/linha_listagem_kv.h"

#include "exchange/movimentos/erro_importacao.h"
#include "ledger/journal/dias_periodo.h"
#include "platform/text/code_page.h"
#include "platform/text/fixed_format.h"

namespace
{

// Columns from 1; those beyond the end of a short line read as empty.
QString colunas(const QString &linha, int primeira, int ultima)
{
    return linha.mid(primeira - 1, ultima - primeira + 1);
}

// The text of the columns that go into the books: a control character
// (NUL, escape, a page feed...) would be stored in an account code or a
// description, so the line is refused.
QString textoDasColunas(const QString &linha, int primeira, int ultima, qint64 numero, const char *nome)
{
    const QString texto = colunas(linha, primeira, ultima);
    for (qsizetype i = 0; i < texto.size(); ++i)
        if (texto.at(i).category() == QChar::Other_Control)
            throw ErroImportacao(numero, QStringLiteral("%1 (colunas %2-%3) tem um carácter de controlo na coluna %4")
                                             .arg(QString::fromUtf8(nome))
                                             .arg(primeira)
                                             .arg(ultima)
                                             .arg(primeira + i));
    return texto.trimmed();
}

Money montante(const QString &linha, int primeira, int ultima, qint64 numero, const char *lado)
{
    const QString texto = colunas(linha, primeira, ultima).trimmed();
    if (texto.isEmpty())
        return Money();
    const QString onde =
        QStringLiteral("o %1 (colunas %2-%3) \"%4\"").arg(QString::fromUtf8(lado)).arg(primeira).arg(ultima).arg(texto);
    const auto m = text::parseDecimal(texto, QLatin1Char('.'));
    if (!m)
        throw ErroImportacao(numero, onde + QStringLiteral(" não é um valor com ponto decimal"));
    if (text::hasFractionOfCent(texto, QLatin1Char('.')))
        throw ErroImportacao(numero, onde + QLatin1Char(' ') + text::FractionOfCentReason);
    return *m;
}

} // namespace

LinhaListagemKV LerLinhaListagemKV(QByteArrayView bytes, qint64 numero, int ano, int mes)
{
    const QString linha = text::decode(bytes.toByteArray(), CodePage::Windows1252);
    LinhaListagemKV l;
    const QString dia = colunas(linha, 2, 3);
    const auto d = text::parseInteger(dia);
    if (!d)
        throw ErroImportacao(numero, QStringLiteral("o dia (colunas 2-3) \"%1\" não é um número").arg(dia));
    if (*d < 1 || *d > UltimoDiaDoPeriodo(ano, mes))
        throw ErroImportacao(numero,
                             QStringLiteral("o dia %1 não existe no período %2 de %3").arg(*d).arg(mes).arg(ano));
    l.dia = int(*d);
    l.conta = textoDasColunas(linha, 5, 20, numero, "a conta").remove(QLatin1Char('.'));
    l.referencia = textoDasColunas(linha, 21, 33, numero, "a referência do documento");
    l.descricao = textoDasColunas(linha, 44, 76, numero, "a descrição");
    if (l.descricao.size() > 30) {
        const qsizetype i = l.descricao.indexOf(QStringLiteral("    "));
        if (i >= 0)
            l.descricao.replace(i, 4, QLatin1Char(' '));
    }
    l.descricao.truncate(30);
    l.debito = montante(linha, 89, 101, numero, "débito");
    l.credito = montante(linha, 104, 116, numero, "crédito");
    l.fimDocumento = colunas(linha, 130, 131) == QStringLiteral("**");
    return l;
}

bool NomeListagemKVValido(const QString &nome)
{
    const QString n = nome.trimmed().toUpper();
    return n.endsWith(QStringLiteral(".ASC")) || n.endsWith(QStringLiteral(".TXT"));
}
