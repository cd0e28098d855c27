#include "reports/statements/demonstracao_tabela.h"

#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/sql_text.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "reports/runner/nomes_periodos.h"
#include "reports/runner/query_mapas.h"

#include <QSet>

#include <tuple>

namespace
{

const QStringList kListas = {QStringLiteral("_ContasSD"), QStringLiteral("_ContasSC"), QStringLiteral("_ContasMenosSD"),
                             QStringLiteral("_ContasMenosSC")};

QList<QVariantMap> linhasPorOrdem(db::Database &comum, const QString &tabela, const QString &campoOrdem)
{
    return comum.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                           .arg(db::quoteIdentifier(tabela), db::quoteIdentifier(campoOrdem)));
}

} // namespace

std::vector<LinhaDemonstracao> CalcularDemonstracaoTabela(db::Database &comum, const DefinicaoDemonstracaoTabela &d,
                                                          const ValoresDaLinha &valores)
{
    const QList<QVariantMap> definicao = linhasPorOrdem(comum, d.tabela, d.campoOrdem);
    if (definicao.isEmpty())
        throw db::Error(db::Error::Kind::Other,
                        QStringLiteral("A %1 (%2) não tem linhas: configure a tabela antes de imprimir o mapa.")
                            .arg(d.nomeTabela, d.tabela));
    std::vector<LinhaDemonstracao> linhas;
    QSet<int> ordens;
    for (const QVariantMap &linha : definicao) {
        const DestinoLinha destino = d.destino(linha.value(d.campoTotal).toString());
        if (destino == DestinoLinha::Fora)
            continue;
        LinhaDemonstracao l;
        l.ordem = linha.value(d.campoOrdem).toInt();
        if (ordens.contains(l.ordem))
            throw db::Error(db::Error::Kind::DuplicateKey,
                            QStringLiteral("A %1 (%2) tem mais de uma linha com a ordem %3: corrija a tabela antes "
                                           "de imprimir o mapa.")
                                .arg(d.nomeTabela, d.tabela)
                                .arg(l.ordem));
        ordens.insert(l.ordem);
        for (const QString &campo : d.copiados)
            l.textos << linha.value(campo).toString();
        if (LinhaCalculada(destino))
            std::tie(l.valor1, l.valor2) = valores(linha, destino);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

PeriodosLinha PeriodosDaLinha(DestinoLinha destino, int mesFim)
{
    switch (destino) {
    case DestinoLinha::Abertura:
        return {0, 0};
    case DestinoLinha::Fluxo:
        return {1, mesFim};
    case DestinoLinha::Calcular:
        return {0, mesFim};
    case DestinoLinha::Fora:
    case DestinoLinha::Zeros:
        break;
    }
    // Nothing is computed: an empty range.
    return {1, 0};
}

ListasContas ListasDaLinha(const QVariantMap &linha, const QString &prefixo, const QString &sufixo)
{
    auto lista = [&](int i) { return linha.value(prefixo + kListas.at(i) + sufixo).toString(); };
    return {lista(0), lista(1), lista(2), lista(3)};
}

ValoresDaLinha ValoresComAnoAnterior(const PlanosDemonstracao &planos, const QString &prefixo, TipoValores tipo,
                                     int mesFim)
{
    return [&planos, prefixo, tipo, mesFim](const QVariantMap &linha, DestinoLinha destino) {
        const PeriodosLinha p = PeriodosDaLinha(destino, mesFim);
        const Money ano = planos.GetValores(tipo, p.inicio, p.fim, ListasDaLinha(linha, prefixo));
        Money anterior;
        if (planos.anterior) {
            const bool proprias = linha.value(prefixo + QStringLiteral("_Diferente_1")).toBool();
            // A previous-year amount too large to sum prints as 0; the
            // year's own amounts still print.
            try {
                anterior = planos.GetValoresAnoAnterior(
                    tipo, p.inicio, p.fim, ListasDaLinha(linha, prefixo, proprias ? QStringLiteral("_1") : QString()));
            } catch (const MoneyOverflow &) {
                anterior = Money();
            }
        }
        return std::pair{ano, anterior};
    };
}

void GravarNewTable1(db::Database &ligacao, const DefinicaoDemonstracaoTabela &d,
                     const std::vector<LinhaDemonstracao> &linhas)
{
    TQueryMapas::ensureMemorySchema(ligacao);
    QStringList colunas{db::quoteIdentifier(d.campoOrdem) + QStringLiteral(" INTEGER")};
    QStringList nomes{db::quoteIdentifier(d.campoOrdem)};
    for (const QString &campo : d.copiados) {
        colunas << db::quoteIdentifier(campo) + QStringLiteral(" TEXT");
        nomes << db::quoteIdentifier(campo);
    }
    for (const QString &valor : d.colunasValor) {
        colunas << db::quoteIdentifier(valor) + QStringLiteral(" INTEGER DEFAULT 0");
        nomes << db::quoteIdentifier(valor);
    }
    colunas << QStringLiteral("PRIMARY KEY (%1)").arg(db::quoteIdentifier(d.campoOrdem));
    QStringList marcas;
    for (int i = 0; i < nomes.size(); ++i)
        marcas << QStringLiteral("?");

    db::atomically(ligacao, [&] {
        ligacao.exec(QStringLiteral("DROP TABLE IF EXISTS MEMORY.NewTable1"));
        ligacao.exec(QStringLiteral("CREATE TABLE MEMORY.NewTable1 (%1)").arg(colunas.join(QStringLiteral(", "))));
        db::Statement insere(ligacao, QStringLiteral("INSERT INTO MEMORY.NewTable1 (%1) VALUES (%2)")
                                          .arg(nomes.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
        for (const LinhaDemonstracao &l : linhas) {
            int i = 1;
            insere.bind(i++, l.ordem);
            for (const QString &texto : l.textos)
                insere.bind(i++, texto);
            insere.bind(i++, l.valor1);
            insere.bind(i++, l.valor2);
            insere.exec();
        }
    });
}

QString ConsultaNewTable1(const DefinicaoDemonstracaoTabela &d)
{
    return QStringLiteral("-- Moeda: %1\nSELECT * FROM MEMORY.NewTable1 ORDER BY %2 ASC;\n")
        .arg(d.colunasValor.join(QStringLiteral(", ")), d.campoOrdem);
}

std::vector<LinhaDefinicao> LinhasParaVerificar(db::Database &comum, const QString &tabela, const QString &campoOrdem,
                                                const QString &campoNome, const QStringList &camposListas)
{
    std::vector<LinhaDefinicao> linhas;
    for (const QVariantMap &linha : linhasPorOrdem(comum, tabela, campoOrdem)) {
        auto lista = [&](int i) {
            return i < camposListas.size() ? linha.value(camposListas.at(i)).toString() : QString();
        };
        linhas.push_back({linha.value(campoNome).toString(), {lista(0), lista(1), lista(2), lista(3)}});
    }
    return linhas;
}

QString TituloAno(int ano)
{
    return QStringLiteral("ANO DE %1").arg(ano, 4, 10, QLatin1Char('0'));
}

QString TituloAnoPeriodo(int ano, int periodo)
{
    return TituloAno(ano) + QStringLiteral(" (") + NomePeriodo(periodo) + QLatin1Char(')');
}
