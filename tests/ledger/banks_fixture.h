#pragma once

// The charts' company-year (the seed company's file, Angolan chart, whose
// banks are under 42, 43 and 44) with a few journal lines on two bank
// accounts.
#include "charts_fixture.h"
#include "core/main_window/bancos_lista_sql.h"
#include "platform/types/money.h"

#include <QDate>

inline void PrintTo(const Money &value, std::ostream *out)
{
    *out << value.toString(4, false).toStdString();
}

class BanksTest : public ChartsTest
{
protected:
    // One journal line of a bank account; `conciliada` null leaves the
    // mark unwritten, as the journal writes it.
    struct Linha {
        const char *conta;
        int mes;
        int dia;
        qint64 nint;
        bool debito;
        const char *valor;
        QVariant conciliada;
    };

    void SetUp() override
    {
        ChartsTest::SetUp();
        if (HasFatalFailure())
            return;
        for (const Linha &l : linhas)
            inserir(l);
    }

    void inserir(const Linha &l)
    {
        firma().insert(QStringLiteral("PLA_MOV"),
                       {{QStringLiteral("MovCon"), QLatin1String(l.conta)},
                        {QStringLiteral("MovMes"), l.mes},
                        {QStringLiteral("MovDia"), l.dia},
                        {QStringLiteral("MovDiario"), 1},
                        {QStringLiteral("MovNint"), l.nint},
                        {QStringLiteral("MovDes"), QStringLiteral("Doc %1").arg(l.nint)},
                        {QStringLiteral("MovDeb"), l.debito},
                        {QStringLiteral("MovValor"), qint64(dinheiro(l.valor).raw())},
                        {QStringLiteral("MovTipo"), l.debito ? QStringLiteral("1") : QStringLiteral("2")},
                        {QStringLiteral("MovDataLan"), QDate(2024, l.mes, l.dia)},
                        {QStringLiteral("MovBanConciliado"), l.conciliada}});
    }

    static Money dinheiro(const char *texto) { return *Money::parse(QString::fromLatin1(texto)); }

    // The posted and reconciled sums of an account, added up here line by
    // line from the table.
    std::pair<Money, Money> somasDasLinhas(const QString &conta)
    {
        Money marcadas, porMarcar;
        for (const QVariantMap &r :
             firma().query(QStringLiteral("SELECT MovDeb, MovValor, MovBanConciliado FROM PLA_MOV WHERE MovCon = :c"),
                           {{QStringLiteral(":c"), conta}})) {
            const Money v = Money::fromRaw(r.value(QStringLiteral("MovValor")).toLongLong());
            const Money comSinal = r.value(QStringLiteral("MovDeb")).toBool() ? v : -v;
            (r.value(QStringLiteral("MovBanConciliado")).toBool() ? marcadas : porMarcar) += comSinal;
        }
        return {marcadas, porMarcar};
    }

    // Every field of the journal but the three reconciliation fields, and
    // every field of the general chart, row by row.
    QStringList retrato()
    {
        QStringList out;
        for (const QVariantMap &r : firma().query(QStringLiteral(
                 "SELECT rowid, MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, "
                 "MovValor, MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7 FROM PLA_MOV ORDER BY rowid")))
            out << QStringList(r.keys()).join(QLatin1Char(',')) + QLatin1Char('=') + [&] {
                QStringList v;
                for (const QVariant &x : r)
                    v << x.toString();
                return v.join(QLatin1Char('|'));
            }();
        for (const QVariantMap &r : firma().query(QStringLiteral("SELECT * FROM PLA_GER ORDER BY PlaCon"))) {
            QStringList v;
            for (const QVariant &x : r)
                v << x.toString();
            out << v.join(QLatin1Char('|'));
        }
        return out;
    }

    // Two accounts: 4311 with marked, unmarked and never-marked lines of
    // both sides, 4312 with one line that its totals must not count.
    const std::vector<Linha> linhas{
        {"4311", 1, 5, 1, true, "1500,00", false},      {"4311", 1, 9, 2, false, "250,35", true},
        {"4311", 2, 3, 3, false, "0,01", QVariant()},   {"4311", 2, 28, 4, true, "12345,67", true},
        {"4311", 3, 1, 5, false, "999,99", QVariant()}, {"4312", 1, 5, 1, true, "777,77", false}};
};
