#pragma once

// A company-year with a year of balanced documents over all three charts,
// posted by the balance engine, and the lines as written, for the tests
// that compare a report with the journal.
#include "report_fixture.h"
#include "reports/dialogs/pedido_mapa.h"
#include "reports/runner/report_files.h"

#include <QStringList>

#include <random>
#include <vector>

struct Linha {
    QString conta[3]; // general, analytic, cost centre
    int mes = 0;
    bool debito = true;
    qint64 valor = 0; // ten-thousandths
    qint64 nint = 0;
};

struct Conta {
    QString tipo;
    QString codigo;
};

inline const char *const kTabela[] = {"PLA_GER", "PLA_ANA", "PLA_CUS"};
inline const char *const kTipo[] = {"PlaTip", "AnaTip", "CusTip"};
inline const char *const kCodigo[] = {"PlaCon", "AnaCon", "CusCon"};

class JournalFixture : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        const Conta analiticas[] = {{"C", "9"},     {"R", "91"},  {"I", "911"},  {"M", "9111"},
                                    {"M", "9112"},  {"I", "912"}, {"I", "9121"}, {"M", "91211"},
                                    {"M", "91212"}, {"R", "92"},  {"M", "921"}};
        for (const Conta &c : analiticas)
            addAccount(Chart::Analitico, c.codigo, c.tipo, QStringLiteral("Analítica ") + c.codigo);
        const Conta custos[] = {{"C", "C"},  {"R", "C1"},  {"M", "C11"},  {"M", "C12"},
                                {"R", "C2"}, {"I", "C21"}, {"M", "C211"}, {"M", "C212"}};
        for (const Conta &c : custos)
            addAccount(Chart::Custos, c.codigo, c.tipo, QStringLiteral("Centro ") + c.codigo);

        QStringList gerais;
        db::Statement m(firma, QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' ORDER BY PlaCon"));
        for (int i = 0; m.step(); ++i)
            if (i % 9 == 0)
                gerais << m.asString(0);
        const QStringList anaM = {"9111", "9112", "91211", "91212", "921"};
        const QStringList cusM = {"C11", "C12", "C211", "C212"};

        std::mt19937 gerador(20240331);
        auto escolher = [&](const QStringList &l) { return l.at(int(gerador() % unsigned(l.size()))); };
        db::Transaction t(firma);
        for (int doc = 1; doc <= 240; ++doc) {
            const int mes = int(gerador() % 15);
            const qint64 valor = qint64(1 + gerador() % 5000000) * 100; // whole cents
            for (bool debito : {true, false}) {
                Linha l{{escolher(gerais), escolher(anaM), escolher(cusM)}, mes, debito, valor};
                l.nint = doc;
                linhas.push_back(l);
                post({l.conta[0], l.conta[1], l.conta[2], mes, debito, Money::fromRaw(valor)}, doc);
            }
        }
        t.commit();
    }

    std::vector<Conta> plano(int p)
    {
        std::vector<Conta> out;
        db::Statement s(firma, QStringLiteral("SELECT %1, %2 FROM %3")
                                   .arg(QLatin1String(kTipo[p]), QLatin1String(kCodigo[p]), QLatin1String(kTabela[p])));
        while (s.step())
            out.push_back({s.asString(0), s.asString(1)});
        return out;
    }

    // The balance of an account in its chart (debits - credits) over the
    // periods `de` to `ate`.
    qint64 saldoNoPlano(int p, const QString &conta, int de, int ate)
    {
        static const char *const prefixos[] = {"PLA", "ANA", "CUS"};
        const QString prefixo = QString::fromLatin1(prefixos[p]);
        QStringList termos;
        for (int m = de; m <= ate; ++m)
            termos << QStringLiteral("IFNULL(%1DEB%2, 0) - IFNULL(%1CRE%2, 0)").arg(prefixo).arg(m);
        if (termos.isEmpty())
            return 0;
        db::Statement s(
            firma, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                       .arg(termos.join(QStringLiteral(" + ")), QLatin1String(kTabela[p]), QLatin1String(kCodigo[p])));
        s.bind(1, conta);
        return s.step() ? s.asInteger(0) : 0;
    }

    // The report query of a request run with its parameters; its rows.
    std::shared_ptr<const QueryDataSet> correrPedido(const PedidoMapa &p)
    {
        TQueryMapas &q = QueryMapas();
        q.loadFromFile(pasta.filePath(FicheiroQueryMapa(p.query())));
        q.Prepare();
        for (const auto &[nome, valor] : p.parametros)
            q.setParam(nome, valor);
        q.Open();
        return q.rows();
    }

    std::vector<Linha> linhas;
};
