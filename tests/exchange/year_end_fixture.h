#pragma once

// A company-year for the year-end operations: the exchange fixture's
// company 1, year 2024, with helpers that fill the year with balanced
// documents and read balances back.
#include "core/charts/chart_balances.h"
#include "core/charts/plano_nacional.h"
#include "exchange/year_end/operacoes_fecho.h"
#include "exchange_fixture.h"

#include <QMap>
#include <QStringList>

#include <cstdlib>
#include <random>

// The groups of the transfer to 811 on the SNC chart, as its dialog makes
// them from the rows ticked (61..67 and 71..77, 68 and 78, 69 and 79) and
// the targets typed.
inline QList<GrupoTransferencia> grupos811(bool grupo61e71, const QString &destino61e71, bool grupo68e78,
                                           const QString &destino68e78, bool grupo69e79, const QString &destino69e79)
{
    const QList<OperacaoFecho> operacoes = OperacoesFecho811(PaisPlano::Portugal).operacoes;
    const std::pair<bool, QString> escolhas[] = {
        {grupo61e71, destino61e71}, {grupo68e78, destino68e78}, {grupo69e79, destino69e79}};
    QList<GrupoTransferencia> grupos;
    for (int i = 0; i < operacoes.size(); ++i)
        if (escolhas[i].first)
            grupos << operacoes[i].grupo(escolhas[i].second);
    return grupos;
}

// The one group of the transfer to 818 on the SNC chart, the accounts 811
// to 817, into `destino`.
inline GrupoTransferencia grupo818(const QString &destino)
{
    return OperacoesFecho818(PaisPlano::Portugal).operacoes.constFirst().grupo(destino);
}

class YearEndTest : public ExchangeTest
{
protected:
    // The company keeps the national chart `plano` in PLA_GER, as a company
    // made with it does (the Portuguese one then waits as PLA_GER_PT).
    void usarPlano(PaisPlano plano)
    {
        static const QMap<PaisPlano, QString> tabela = {{PaisPlano::Angola, QStringLiteral("PLA_GER_AO")},
                                                        {PaisPlano::Mocambique, QStringLiteral("PLA_GER_MZ")}};
        const PaisPlano actual = PlanoDoFicheiro(firma());
        if (actual == plano)
            return;
        if (actual != PaisPlano::Portugal) {
            firma().renameTable(QStringLiteral("PLA_GER"), tabela.value(actual));
            firma().renameTable(QStringLiteral("PLA_GER_PT"), QStringLiteral("PLA_GER"));
        }
        if (plano != PaisPlano::Portugal) {
            firma().renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
            firma().renameTable(tabela.value(plano), QStringLiteral("PLA_GER"));
        }
    }
    void usarPlanoAngolano() { usarPlano(PaisPlano::Angola); }

    QStringList contasDeMovimento(const QString &primeiros)
    {
        QStringList contas;
        db::Statement s(firma(), QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
        while (s.step())
            if (primeiros.contains(s.asString(0).at(0)))
                contas << s.asString(0);
        return contas;
    }

    // `documentos` balanced documents of two to five lines on movement
    // accounts of classes 1 to 7, in periods 0 to 13, posted as the entry
    // screen posts them; the same seed gives the same year.
    void anoAleatorio(unsigned semente, int documentos)
    {
        const QStringList contas = contasDeMovimento(QStringLiteral("1234567"));
        ASSERT_GT(contas.size(), 50);
        std::mt19937 gerador(semente);
        auto ate = [&gerador](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(gerador)); };
        db::Transaction t(firma());
        for (int d = 1; d <= documentos; ++d) {
            const int mes = ate(14);
            const int linhas = 2 + ate(4);
            qint64 saldo = 0;
            for (int l = 0; l < linhas; ++l) {
                const bool ultima = l == linhas - 1;
                qint64 centimos = ultima ? -saldo : (1 + ate(5000000)) * (ate(2) ? 1 : -1);
                if (centimos == 0)
                    centimos = 1;
                const QString conta = contas[ate(int(contas.size()))];
                lancar({30, mes, 1 + ate(28), d, conta, centimos > 0, std::abs(centimos), QStringLiteral("Doc")});
                saldo += centimos;
            }
            if (saldo != 0) // the last line came out zero and was made a cent
                lancar({30, mes, 1, d, contas[0], saldo < 0, std::abs(saldo), QStringLiteral("Acerto")});
        }
        t.commit();
    }

    // Debits less credits of an account over the periods asked.
    Money saldo(const QString &conta, int primeiro = 0, int ultimo = 15)
    {
        return SumPlaGerDebits(firma(), conta, primeiro, ultimo) - SumPlaGerCredits(firma(), conta, primeiro, ultimo);
    }

    struct LinhaEscrita {
        QString conta;
        int mes, dia, diario;
        qint64 nint;
        QString descricao;
        bool debito;
        QString tipo;
        qint64 centimos;
        QString data;
    };

    // The journal lines of a document, in the order written.
    QList<LinhaEscrita> linhasDoDocumento(db::Database &db, int mes, qint64 nint)
    {
        QList<LinhaEscrita> r;
        db::Statement s(db, QStringLiteral("SELECT MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, "
                                           "MovTipo, MovValor, MovDataLan FROM PLA_MOV WHERE MovMes = :m AND "
                                           "MovNint = :n ORDER BY rowid"));
        s.bind(":m", mes);
        s.bind(":n", nint);
        while (s.step())
            r.append({s.asString(0), int(s.asInteger(1)), int(s.asInteger(2)), int(s.asInteger(3)), s.asInteger(4),
                      s.asString(5), s.asInteger(6) != 0, s.asString(7), s.asMoney(8).raw() / 100, s.asString(9)});
        return r;
    }
};
