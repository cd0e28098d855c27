#include "exchange_fixture.h"

#include "exchange/defir/exportacao_defir.h"
#include "exchange/ficheiro_saida.h"

#include <QFile>

#include <limits>
#include <map>
#include <random>

namespace
{

class DefirTest : public ExchangeTest
{
protected:
    void saldos(const QString &conta, const QVariantMap &colunas)
    {
        QStringList sets;
        QVariantMap p = colunas;
        for (auto it = colunas.begin(); it != colunas.end(); ++it)
            sets << it.key() + QStringLiteral(" = :") + it.key();
        p.insert(QStringLiteral("conta"), conta);
        firma().exec(QStringLiteral("UPDATE PLA_GER SET %1 WHERE PlaCon = :conta").arg(sets.join(QStringLiteral(", "))),
                     p);
    }
    static QVariant euros(qint64 e) { return QVariant::fromValue(Money::fromUnits(e)); }
};

TEST_F(DefirTest, LinesEqualTheTrialBalanceOfEachKindAndPeriod)
{
    QStringList movimento;
    db::Statement m(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
    for (int i = 0; m.step(); ++i)
        if (i % 7 == 0)
            movimento << m.asString(0);
    // A ledger account without a description is never written.
    firma().exec(QStringLiteral("UPDATE PLA_GER SET PlaDes = '' WHERE PlaCon = '12'"));
    std::mt19937 gerador(4102);
    db::Transaction t(firma());
    for (int doc = 1; doc <= 300; ++doc) {
        const int mes = int(gerador() % 15);
        const qint64 valor = 1 + qint64(gerador() % 5000000);
        lancar({1, mes, 1, doc, movimento.at(int(gerador() % movimento.size())), true, valor, QStringLiteral("D")});
        lancar({1, mes, 1, doc, movimento.at(int(gerador() % movimento.size())), false, valor, QStringLiteral("C")});
    }
    t.commit();

    QFile ficheiroSql(pasta.filePath(QStringLiteral("System/SQL/MapaBalanceteGeral.sql")));
    ASSERT_TRUE(ficheiroSql.open(QIODevice::ReadOnly));
    const QString sql = QString::fromUtf8(ficheiroSql.readAll());
    struct Conta {
        QString tipo, codigo, descricao;
    };
    std::vector<Conta> plano;
    db::Statement p(firma(), QStringLiteral("SELECT PlaTip, PlaCon, PlaDes FROM PLA_GER ORDER BY PlaCon"));
    while (p.step())
        plano.push_back({p.asString(0), p.asString(1), p.asString(2)});

    for (const int mes : {0, 3, 12, 14}) {
        // The movement accounts' balances as the trial balance prints them.
        std::map<QString, std::pair<qint64, qint64>> balancete;
        db::Statement q(firma(), sql);
        q.bind("Par_CONTA_I", QStringLiteral("0")).bind("Par_CONTA_F", QStringLiteral("999999999999999"));
        q.bind("Par_TIPOS", 4).bind("Par_MES", mes);
        while (q.step())
            if (q.asString(QStringLiteral("Tipo")) == QLatin1String("M"))
                balancete[q.asString(QStringLiteral("Conta"))] = {q.asMoney(QStringLiteral("SdAcum")).raw(),
                                                                  q.asMoney(QStringLiteral("ScAcum")).raw()};
        for (const auto tipo :
             {TipoBalanceteDefir::Razao, TipoBalanceteDefir::Intermedio, TipoBalanceteDefir::Analitico}) {
            SCOPED_TRACE(testing::Message() << "period " << mes << ", kind " << int(tipo));
            std::vector<std::tuple<QString, qint64, qint64>> esperado;
            for (const Conta &c : plano) {
                const bool escrita = c.tipo == QLatin1String("R") ||
                                     (c.tipo == QLatin1String("I") && tipo == TipoBalanceteDefir::Intermedio) ||
                                     (c.tipo == QLatin1String("M") && tipo == TipoBalanceteDefir::Analitico);
                if (!escrita || c.descricao.isEmpty())
                    continue;
                qint64 d = 0, k = 0;
                for (const auto &[codigo, saldo] : balancete)
                    if (c.tipo == QLatin1String("M") ? codigo == c.codigo : codigo.startsWith(c.codigo)) {
                        d += saldo.first;
                        k += saldo.second;
                    }
                esperado.emplace_back(c.codigo, d, k);
            }
            OpcoesDefir o;
            o.mes = mes;
            o.tipo = tipo;
            std::vector<std::tuple<QString, qint64, qint64>> obtido;
            for (const LinhaDefir &l : BalanceteDefir(firma(), o))
                obtido.emplace_back(l.conta, l.debito.raw(), l.credito.raw());
            EXPECT_EQ(obtido, esperado);
        }
    }
}

TEST_F(DefirTest, FileFieldsAndSeparatorsByteForByte)
{
    firma().exec(QStringLiteral("DELETE FROM PLA_GER"));
    conta(QStringLiteral("2"), QStringLiteral("C"), QStringLiteral("Terceiros"));
    conta(QStringLiteral("21"), QStringLiteral("R"), QStringLiteral("Clientes"));
    conta(QStringLiteral("211"), QStringLiteral("I"), QStringLiteral("Clientes c/c"));
    conta(QStringLiteral("2111"), QStringLiteral("M"), QStringLiteral(" Cliente; Norte "));
    conta(QStringLiteral("2112"), QStringLiteral("M"), QStringLiteral("Cliente Ção"));
    conta(QStringLiteral("22"), QStringLiteral("R"), QStringLiteral("Fornecedores"));
    conta(QStringLiteral("2211"), QStringLiteral("M"), QStringLiteral("Fornecedor"));
    conta(QStringLiteral("23"), QStringLiteral("R"), QString());
    conta(QStringLiteral("231"), QStringLiteral("M"), QStringLiteral("Pessoal"));
    saldos(QStringLiteral("2111"), {{QStringLiteral("PLADEB0"), euros(300)}, {QStringLiteral("PLACRE5"), euros(500)}});
    saldos(QStringLiteral("2112"), {{QStringLiteral("PLADEB3"), QVariant::fromValue(Money::fromCents(10050))},
                                    {QStringLiteral("PLACRE13"), euros(1000)}});
    saldos(QStringLiteral("2211"), {{QStringLiteral("PLADEB1"), euros(50)}, {QStringLiteral("PLACRE2"), euros(50)}});
    saldos(QStringLiteral("231"), {{QStringLiteral("PLADEB15"), euros(7)}, {QStringLiteral("PLADEB0"), euros(10)}});

    struct Caso {
        const char *nome;
        OpcoesDefir opcoes;
        QByteArray esperado;
    };
    const Caso casos[] = {
        {"ledger accounts, gross sums, two decimals and the comma",
         {12, TipoBalanceteDefir::Razao, 1, 2, QLatin1Char(','), false},
         "21;Clientes;100,50;200,00\r\n22;Fornecedores;0,00;0,00\r\n"},
        {"ledger and intermediate accounts to the closing, factor 100 without decimals",
         {14, TipoBalanceteDefir::Intermedio, 100, 0, QLatin1Char('.'), false},
         "21;Clientes;0;109950\r\n211;Clientes c/c;0;109950\r\n22;Fornecedores;0;0\r\n"},
        {"ledger and movement accounts with the point and DOS characters",
         {12, TipoBalanceteDefir::Analitico, 1, 2, QLatin1Char('.'), true},
         "21;Clientes;100.50;200.00\r\n2111;Cliente, Norte;0.00;200.00\r\n2112;Cliente \x80\x84o;100.50;0.00\r\n"
         "22;Fornecedores;0.00;0.00\r\n2211;Fornecedor;0.00;0.00\r\n231;Pessoal;10.00;0.00\r\n"},
        {"the opening period alone, in windows-1252",
         {0, TipoBalanceteDefir::Analitico, 1, 1, QLatin1Char(','), false},
         "21;Clientes;300,0;0,0\r\n2111;Cliente, Norte;300,0;0,0\r\n2112;Cliente \xC7\xE3o;0,0;0,0\r\n"
         "22;Fornecedores;0,0;0,0\r\n2211;Fornecedor;0,0;0,0\r\n231;Pessoal;10,0;0,0\r\n"},
    };
    const QString caminho = pasta.filePath(QStringLiteral("DEFIR_001_2024.asc"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const ResultadoDefir r = ExportarBalancete(firma(), caminho, c.opcoes);
        EXPECT_EQ(ler(caminho), c.esperado);
        EXPECT_EQ(r.itens, c.esperado.count("\r\n"));
        EXPECT_EQ(r.substituidos, 0);
    }
}

TEST_F(DefirTest, AmountsAreMultipliedAndRoundedExactly)
{
    struct Caso {
        qint64 raw;
        int factor;
        int decimais;
        char separador;
        const char *esperado;
    };
    const Caso casos[] = {
        {12345600, 100, 0, ',', "123456"},
        {12345600, 1, 2, '.', "1234.56"},
        {0, 1, 2, ',', "0,00"},
        {50, 1, 2, '.', "0.01"},
        {49, 1, 2, '.', "0.00"},
        {12345600, 1, 5, ',', "1234,56000"},
        {12345678, 1, 4, '.', "1234.5678"},
        {12345678, 1, 0, '.', "1235"},
        {12345600, 10000, 2, ',', "12345600,00"},
        {5000, 1, 0, ',', "1"},
        {4999, 1, 0, ',', "0"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ValorDefir(Money::fromRaw(c.raw), c.factor, c.decimais, QLatin1Char(c.separador)),
                  QByteArray(c.esperado))
            << c.raw << " x" << c.factor;
    EXPECT_THROW(
        ValorDefir(Money::fromRaw(std::numeric_limits<qint64>::max() / 1000), kFactorMaximoDefir, 2, QLatin1Char(',')),
        ErroExportacao);
}

} // namespace
