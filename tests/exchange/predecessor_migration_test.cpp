// A whole migration from the predecessor program: its company list and a
// year of its books are imported, converted from the POC chart to the SNC
// chart and worked on, and the books still add up to the predecessor's.
#include "core/companies/abertura_firma.h"
#include "core/database/funcs_snc.h"
#include "exchange/conversao/aplicar_conversao.h"
#include "exchange/predecessor/form_importar_firma_corr_v7.h"
#include "exchange/predecessor/form_importar_firmas.h"
#include "exchange_fixture.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "ledger/entry/campo_dia.h"
#include "ledger/entry/form_lancamentos_sem_contrib.h"
#include "ledger/entry/form_tab_paises.h"
#include "ledger/entry/frame_lancamentos.h"
#include "platform/ui/progress.h"
#include "predecessor_fixture.h"
#include "support/scope_exit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <map>

namespace
{

// The predecessor's POC accounts: type, code, description, and the SNC
// code the accountant maps each to.
struct ContaMigrada {
    // "R" marks the two-digit ledger accounts and "M" the accounts that movements are posted to.
    const char *tipo;
    const char *poc;
    const char *descricao;
    // Four posting accounts change code in the mapping: 211 to 2111, 221 to 2211, 2433 to 24331
    // and 312 to 311. The others keep theirs, so the table covers both cases.
    const char *snc;
};
// Every account that umAno() posts to must be here, together with its first two digits as an "R"
// row. The chart rows and the later mapping are both built from this table, so an account used
// only in the journal would have neither.
const ContaMigrada kContas[] = {
    {"R", "11", "Caixa", "11"},         {"M", "111", "Caixa principal", "111"},
    {"R", "21", "Clientes", "21"},      {"M", "211", "Clientes c/c", "2111"},
    {"R", "22", "Fornecedores", "22"},  {"M", "221", "Fornecedores c/c", "2211"},
    {"R", "24", "Estado", "24"},        {"M", "2433", "IVA liquidado", "24331"},
    {"R", "31", "Compras", "31"},       {"M", "312", "Mercadorias", "311"},
    {"R", "62", "Fornecimentos", "62"}, {"M", "6221", "Trabalhos especializados", "6221"},
    {"R", "71", "Vendas", "71"},        {"M", "711", "Mercadorias", "711"},
};

// One journal line. Lines with the same numero form one document, whose debits and credits must be
// equal.
struct Linha {
    QString conta;
    int periodo, dia, diario, numero;
    bool debito;
    // Whole cents, so sums and comparisons are exact. The side is carried by debito, not by a
    // sign.
    qint64 centimos;
};

// A year of balanced documents, four a month: a sale, its receipt, a
// purchase and its payment.
QList<Linha> umAno()
{
    QList<Linha> linhas;
    // Runs on through the year without restarting each month, so the documents are numbered 1 to
    // 48 and no two share a number.
    int numero = 0;
    for (int p = 1; p <= 12; ++p) {
        // The amounts vary with the month, so a line put in the wrong period shows up in the
        // totals. For p = 1, base is 10137, iva is 10137 * 23 / 100 = 2331 after truncation,
        // compra is 4059 and servico 1511. The truncation can't unbalance the sale, because the
        // same iva is used on both sides: 12468 against 10137 + 2331.
        const qint64 base = 10000 + 137 * p, iva = base * 23 / 100, compra = 4000 + 59 * p, servico = 1500 + 11 * p;
        ++numero;
        linhas << Linha{"211", p, 3, 2, numero, true, base + iva} << Linha{"711", p, 3, 2, numero, false, base}
               << Linha{"2433", p, 3, 2, numero, false, iva};
        ++numero;
        linhas << Linha{"111", p, 10, 1, numero, true, base + iva} << Linha{"211", p, 10, 1, numero, false, base + iva};
        ++numero;
        // Two debits against one credit: in January 4059 + 1511 = 5570. With the three-line sale
        // and the two-line receipt and payment, a month has 10 lines and the year 120.
        linhas << Linha{"312", p, 15, 3, numero, true, compra} << Linha{"6221", p, 15, 3, numero, true, servico}
               << Linha{"221", p, 15, 3, numero, false, compra + servico};
        ++numero;
        linhas << Linha{"221", p, 28, 1, numero, true, compra + servico}
               << Linha{"111", p, 28, 1, numero, false, compra + servico};
    }
    return linhas;
}

QString valor(qint64 centimos)
{
    // The remainder is padded to two digits, so 12468 gives "124.68" and 5 gives "0.05". The
    // amount must not be negative, as the remainder would then carry a sign of its own.
    return QStringLiteral("%1.%2").arg(centimos / 100).arg(centimos % 100, 2, 10, QLatin1Char('0'));
}

using Totais = std::map<int, std::pair<qint64, qint64>>; // period: debits, credits, in cents

class MigracaoTest : public ExchangeTest
{
protected:
    // The predecessor's installation, with its own chart balances.
    void EscreverInstalacao()
    {
        pastaUser = pasta.filePath(QStringLiteral("Pelko/Poc7/User"));
        QDir().mkpath(pastaUser);
        // Two companies are listed, but only number 2 gets a year folder with books below. The
        // test later expects 2 and 2009 to be the current records.
        EscreverDbf(
            pastaUser + QStringLiteral("/POC_FIR.DBF"), kCamposFir,
            {{{"FNUM", "2"}, {"FANO", "2009"}, {"FMES", "12"}, {"FCONT", "502345678"}, {"FNOME", "Migrada Lda"}},
             {{"FNUM", "3"}, {"FANO", "2009"}, {"FNOME", "Outra SA"}}});
        EscreverDbf(pastaUser + QStringLiteral("/POC_DIA.DBF"), kCamposDia,
                    {{{"DIADES", "Caixa"}}, {{"DIADES", "Vendas"}}, {{"DIADES", "Compras"}}});
        EscreverDbf(pastaUser + QStringLiteral("/POC_LAN.DBF"), kCamposLan,
                    {{{"LaCodigo", "1"}, {"LaDescri", "Venda"}, {"LaContas", "711"}}});

        const QString pastaAno = PastaAnoPoc(pastaUser, 2, 2009);
        QList<LinhaDbf> movimentos;
        // Account, then period, then debits and credits in cents. It holds both posting and ledger
        // accounts.
        std::map<QString, std::map<int, std::pair<qint64, qint64>>> saldos;
        for (const Linha &l : linhas) {
            // The date is written as month and day, four digits: period 1, day 3 becomes "0103".
            movimentos << MovPoc(
                l.conta,
                QStringLiteral("%1%2").arg(l.periodo, 2, 10, QLatin1Char('0')).arg(l.dia, 2, 10, QLatin1Char('0')),
                l.diario, l.numero, l.debito, valor(l.centimos));
            // Counted once for each line, outside the loop over accounts, so the expected totals
            // aren't doubled by the ledger accounts. January comes to 36076 on each side.
            auto &t = totais[l.periodo];
            (l.debito ? t.first : t.second) += l.centimos;
            // The predecessor kept each account's balances, and its ledger accounts' too.
            for (const QString &conta : {l.conta, l.conta.left(2)}) {
                // The two keys must differ, or the amount would be added twice to one account.
                // They do, because every posting account has more than two digits.
                auto &s = saldos[conta][l.periodo];
                (l.debito ? s.first : s.second) += l.centimos;
            }
        }
        EscreverDbf(pastaAno + QStringLiteral("/POC_MOV.DBF"), kCamposMov, movimentos);
        QList<LinhaDbf> plano;
        for (const ContaMigrada &c : kContas) {
            LinhaDbf r = {{"PlaTip", c.tipo}, {"PlaCon", c.poc}, {"PlaDes", c.descricao}};
            // Only periods with movements get columns. Account 2433 in January gets PlaDeb1 "0.00"
            // and PlaCre1 "23.31".
            for (const auto &[periodo, s] : saldos[QString::fromLatin1(c.poc)]) {
                r.insert(QStringLiteral("PlaDeb%1").arg(periodo), valor(s.first));
                r.insert(QStringLiteral("PlaCre%1").arg(periodo), valor(s.second));
            }
            plano << r;
        }
        EscreverDbf(pastaAno + QStringLiteral("/POC_PLA.DBF"), kCamposPla, plano);
        // The analytic and cost charts are written with their fields but no rows.
        EscreverDbf(pastaAno + QStringLiteral("/POC_ANA.DBF"), kCamposAna, {});
        EscreverDbf(pastaAno + QStringLiteral("/POC_CUS.DBF"), kCamposCus, {});
    }

    Totais totaisDoDiario()
    {
        // Stored amounts are a hundred times the cents, so 124.68 is held as 1246800 and the
        // division brings it back to 12468. Dividing after the sum keeps the result comparable
        // with totais.
        Totais t;
        for (const auto &r : firma().query(QStringLiteral(
                 "SELECT MovMes, SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END) AS d, SUM(CASE WHEN MovDeb THEN 0 ELSE "
                 "MovValor END) AS c FROM PLA_MOV GROUP BY MovMes")))
            t[r.value("MovMes").toInt()] = {r.value("d").toLongLong() / 100, r.value("c").toLongLong() / 100};
        return t;
    }

    // The trial balance: the ledger accounts' (two characters) columns.
    Totais balancete()
    {
        // Only two-character accounts are summed, since the longer ones hold the same amounts
        // again. COALESCE turns the null sum of an empty chart into zero, and an aggregate without
        // GROUP BY returns one row, so r[0] exists.
        Totais t;
        for (int p = 0; p < 16; ++p) {
            const auto r =
                firma().query(QStringLiteral("SELECT COALESCE(SUM(PLADEB%1), 0) AS d, COALESCE(SUM(PLACRE%1), "
                                             "0) AS c FROM PLA_GER WHERE LENGTH(PlaCon) = 2")
                                  .arg(p));
            const qint64 d = r[0].value("d").toLongLong() / 100, c = r[0].value("c").toLongLong() / 100;
            // Periods with nothing in them are left out. totais has entries for periods 1 to 12
            // only, and a {0, 0} entry for period 0 or 13 would make the maps unequal.
            if (d != 0 || c != 0)
                t[p] = {d, c};
        }
        return t;
    }

    // Takes whole rows of the three charts in account order, so two snapshots can be compared
    // directly and a difference in any column counts.
    QList<QVariantMap> saldosDosPlanos()
    {
        QList<QVariantMap> s = firma().query(QStringLiteral("SELECT * FROM PLA_GER ORDER BY PlaCon"));
        s << firma().query(QStringLiteral("SELECT * FROM PLA_ANA ORDER BY AnaCon"));
        s << firma().query(QStringLiteral("SELECT * FROM PLA_CUS ORDER BY CusCon"));
        return s;
    }

    // Every balance equals a rebuild from the journal.
    void SaldosIguaisAReconstrucao()
    {
        // The snapshot must be taken before the rebuild, which works on the same charts.
        const auto antes = saldosDosPlanos();
        db::Transaction t(firma());
        // A failed ASSERT here leaves only this helper. The failure is recorded, but the calling
        // test carries on.
        ASSERT_TRUE(RebuildBalances(firma(), DefaultRollUpLimit, {}));
        EXPECT_EQ(saldosDosPlanos(), antes);
    }

    QString pastaUser;
    const QList<Linha> linhas = umAno();
    // Expected debits and credits by period. Empty until EscreverInstalacao() fills it, and raised
    // later by the document typed in the entry screen.
    Totais totais;
};

} // namespace

TEST_F(MigracaoTest, AYearOfThePredecessorIsImportedConvertedAndWorkedOnWithTheSameTotals)
{
    EscreverInstalacao();

    // The company list, with the journals.
    {
        TFormImportarFirmas lista;
        lista.FormShow();
        lista.NxFolderOldFiles->setText(pastaUser);
        lista.CheckBoxTabDia->setChecked(true);
        lista.CheckBoxTabMov->setChecked(true);
        lista.ButtonImportar->click();
        ASSERT_TRUE(lista.Importado()) << respostas->lastMessage().toStdString();
    }
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT COUNT(*) FROM Tab_Diarios")).toInt(), 3);
    ASSERT_EQ(modulo->tbFirmas.asInteger(QStringLiteral("FirNumero")), 2);
    ASSERT_EQ(modulo->tbFirCtr.asInteger(QStringLiteral("FAno")), 2009);

    // Opening the year offers its import; the dialog is walked through.
    bool mostrado = false;
    ContextoFirma contexto;
    {
        RegistarImportarFirmaCorrV7();
        // Empties the import hook when the block ends, so the second opening of the year runs
        // without it.
        const ScopeExit retirar([] { RegistarImportacaoAnoAntigo({}); });
        // The handler is queued first because the dialog runs inside AbrirFirmaAno. It captures
        // locals by reference, and they outlive that call.
        respostas->dialogs.push_back([&](QDialog &d) {
            auto &f = dynamic_cast<TFormImportarFirmaCorrV7 &>(d);
            f.BtnImportar1->click();
            f.BtnImportar2->click();
            EXPECT_EQ(f.CheckBoxPlaMov->text(), QStringLiteral("%1 Movimentos").arg(linhas.size()));
            f.BtnSair2->click();
            EXPECT_EQ(f.Paginas->currentIndex(), 2);
            mostrado = true;
            // Closing the dialog this way goes with a result of 0 from the first opening, so the
            // year has to be opened again below.
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(AbrirFirmaAno(12, 0, contexto), 0);
    }
    // Without this flag, a dialog that never appeared would leave the handler's expectations
    // unchecked.
    ASSERT_TRUE(mostrado);
    // Answers the question about converting the accounts. The year still opens with 1, and the
    // conversion is run by hand further down.
    respostas->answers.push_back(ui::ModalResult::Cancel);
    ASSERT_EQ(AbrirFirmaAno(12, 0, contexto), 1);
    EXPECT_EQ(respostas->lastMessage(), TextoConversaoContas());
    EXPECT_EQ(contexto.FirmaActual, 2);
    EXPECT_EQ(modulo->DatabaseFirma.DatabaseFileName(), QStringLiteral("UserDB/002/SNC_Firma002_2009.abs"));

    // Up to the import: the journal holds the predecessor's lines as they
    // were, and nothing is posted yet.
    EXPECT_EQ(totaisDoDiario(), totais);
    EXPECT_TRUE(balancete().empty());

    // The accountant maps every POC account, and the conversion runs.
    for (const ContaMigrada &c : kContas)
        firma().exec(
            QStringLiteral("UPDATE POC_Converte SET PlaCon = :snc WHERE PlaConV7 = :poc"),
            {{QStringLiteral("snc"), QString::fromLatin1(c.snc)}, {QStringLiteral("poc"), QString::fromLatin1(c.poc)}});
    ui::RecordedProgress notas;
    ASSERT_TRUE(VerificarTabelaConversao(firma(), notas).ok()) << notas.notes.join(QLatin1Char('\n')).toStdString();
    // The path is read while the database is still connected, because the conversion works on the
    // file by name with this connection closed. It must be connected again before the queries that
    // follow.
    const QString ficheiro = modulo->DatabaseFirma.resolvedFileName();
    modulo->DatabaseFirma.Disconnect();
    const ResultadoConversao r = AplicarConversao(ficheiro, {}, DefaultRollUpLimit, notas);
    ASSERT_TRUE(r.aplicada) << notas.notes.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.erros, 0);
    ASSERT_TRUE(ConcluirConversao(comum(), 2, 2009));
    modulo->DatabaseFirma.Connect();

    // Every line's account is an account of the SNC chart, none is left in
    // a POC code, and the books add up as the predecessor's did.
    EXPECT_EQ(firma()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovCon NOT IN (SELECT PlaCon FROM "
                                         "PLA_GER)"))
                  .toInt(),
              0);
    // These are the four codes that the mapping changes. 111, 6221 and 711 are the same in both
    // charts, so finding them proves nothing.
    EXPECT_EQ(firma()
                  .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovCon IN ('211', '221', '2433', '312')"))
                  .toInt(),
              0);
    // Equal totals alone would not show lines that were merged or split, so the count is compared
    // too.
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), linhas.size());
    EXPECT_EQ(totaisDoDiario(), totais);
    EXPECT_EQ(balancete(), totais);
    SaldosIguaisAReconstrucao();

    // Worked on in the entry screen: a new document typed in SNC accounts.
    ASSERT_TRUE(OpenFirmaTables(false));
    form->FirmaActual = 2;
    form->AnoActual = 2009;
    form->MesActual = 12;
    TFormLancamentosSemContrib semContrib;
    TFormTabPaises paises;
    // Locals are destroyed in reverse order, so the window and the frame it owns go before the two
    // forms above.
    QWidget janela;
    auto *frame = new TFrameLancamentos(&janela);
    (new QVBoxLayout(&janela))->addWidget(frame);
    janela.resize(1200, 700);
    janela.show();
    QApplication::setActiveWindow(&janela);
    // The focus check below needs an active window, as QApplication::focusWidget() reports focus
    // only within one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    modulo->PaginaDeLancamentosVisivel = [] { return true; };
    frame->FrameEnter();
    frame->AplicarPeriodo(PrepararPeriodo(contexto, false, true));
    frame->EditDat->setFocus();
    QTest::keyClick(frame->EditDat, Qt::Key_Return);
    // Outside the 1 to 48 used by the generated documents, so the new lines can be counted by this
    // number.
    frame->EditInt->setValue(999);
    QTest::keyClick(frame->EditInt, Qt::Key_Return);
    QTest::keyClick(frame->EditDia, Qt::Key_Return);
    // keyClick sends to the widget it is given whether or not that has the focus. This check is
    // what shows that Return moved the entry on to the account field.
    ASSERT_EQ(QApplication::focusWidget(), frame->EditGer);
    QTest::keyClicks(frame->EditGer, QStringLiteral("6221"));
    QTest::keyClick(frame->EditGer, Qt::Key_Return);
    // Cleared first, because typed keys are added to the text already there.
    frame->EditVal->clear();
    QTest::keyClicks(frame->EditVal, QStringLiteral("50,00"));
    QTest::keyClick(frame->EditVal, Qt::Key_Return);
    QTest::keyClicks(frame->EditDes, QStringLiteral("Nova despesa"));
    // The keypad plus finishes the first line from its description, and the second line's account
    // is typed next.
    QTest::keyClick(frame->EditDes, Qt::Key_Plus, Qt::KeypadModifier);
    frame->EditGer->clear();
    QTest::keyClicks(frame->EditGer, QStringLiteral("111"));
    QTest::keyClick(frame->EditGer, Qt::Key_Return);
    // "/" balances the document.
    QTest::keyClick(frame->EditVal, Qt::Key_Slash, Qt::KeypadModifier);
    // No amount was typed on the second line, so two stored lines show that the slash supplied it
    // and completed the document.
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovNint = 999")).toInt(), 2)
        << respostas->lastMessage().toStdString();
    // 50,00 is 5000 cents, added to both sides of December: 41324 becomes 46324.
    totais[12].first += 5000;
    totais[12].second += 5000;
    EXPECT_EQ(balancete(), totais);
    // Checks that the balances updated by posting one document match those computed afresh from
    // the whole journal.
    SaldosIguaisAReconstrucao();
}
