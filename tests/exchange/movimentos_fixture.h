#pragma once

// Helpers of the movement import tests: journal lines written and posted
// with every field, the journal and the three charts read back as text,
// and the check that balances equal a rebuild from the journal.
#include "exchange_fixture.h"

#include "exchange/movimentos/ficheiro_mov.h"
#include "exchange/movimentos/gravador_movimentos.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/ui/progress.h"

#include <QStringList>

// Every row of a query, its columns joined by "|".
inline QStringList linhasDe(db::Database &d, const QString &sql)
{
    QStringList r;
    db::Statement s(d, sql);
    while (s.step()) {
        QStringList colunas;
        for (int i = 0; i < s.columnCount(); ++i)
            colunas << (s.isNull(i) ? QStringLiteral("NULL") : s.asString(i));
        r << colunas.join(QLatin1Char('|'));
    }
    return r;
}

inline const QString kDiario = QStringLiteral(
    "SELECT MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, MovValor, "
    "MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7 FROM PLA_MOV ORDER BY MovMes, MovNint, rowid");

// The three charts, every column.
inline QStringList planos(db::Database &d)
{
    return linhasDe(d, QStringLiteral("SELECT * FROM PLA_GER ORDER BY PlaCon")) +
           linhasDe(d, QStringLiteral("SELECT * FROM PLA_ANA ORDER BY AnaCon")) +
           linhasDe(d, QStringLiteral("SELECT * FROM PLA_CUS ORDER BY CusCon"));
}

// The charts as they stand equal the charts rebuilt from the journal.
inline void esperarIgualAReconstrucao(db::Database &d)
{
    const QStringList antes = planos(d);
    db::Transaction t(d);
    RebuildBalances(d, 10, [](qint64, const PostingResult &) { return true; });
    EXPECT_EQ(planos(d), antes);
    t.rollback();
}

// Writes the lines as an import does (posted into the charts), in one
// transaction.
inline void gravarLinhas(db::Database &d, const QList<LinhaFicheiroMov> &linhas)
{
    ui::NoProgress nada;
    db::Transaction t(d);
    GravadorMovimentos g(d, 10, nada);
    for (const LinhaFicheiroMov &l : linhas)
        g.Inserir(l, AutoOpenedDescription);
    t.commit();
}

inline LinhaFicheiroMov linhaMov(const QString &conta, int mes, int dia, qint64 nint, bool debito, qint64 centimos,
                                 const QString &descricao = QStringLiteral("Linha"))
{
    LinhaFicheiroMov l;
    l.MovCon = conta;
    l.MovMes = mes;
    l.MovDia = dia;
    l.MovDiario = 1;
    l.MovNint = nint;
    l.MovDes = descricao;
    l.MovDeb = debito;
    l.MovValor = Money::fromCents(centimos);
    l.MovTipo = debito ? QStringLiteral("1") : QStringLiteral("2");
    l.MovDataLan = QDate(2024, 3, 31);
    return l;
}

inline void escreverFicheiro(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}
