/*
 * Checks the journal listing from three sides: the rows its query returns, the request built from
 * the options, and the dialog that prints it. The base fixture's lines get a journal and a day by
 * formulas repeated in C++, so the expected figures can be worked out apart from the report. The
 * dialog tests queue handlers in respostas before the click or call that opens a dialog, and the
 * handlers read the query or the prepared report from there.
 */
#include "random_journal.h"
#include "valor_do_pedido.h"

#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_diarios.h"
#include "reports/runner/report_files.h"

#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "support/exported_bytes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <array>
#include <map>

namespace
{

const char *const kQueries[] = {"MapaDiarioGeral", "MapaDiarioAnalitico", "MapaDiarioCustos"};

// The lines spread over three journals and the days of their months; both
// lines of a document share its journal and date.
class JournalReportTest : public JournalFixture
{
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so the failure
        // is checked here before the books are touched.
        if (HasFatalFailure())
            return;
        // The same formulas stand in diario and dia below and must change with them. Document 50
        // goes to journal 3 (50 % 3 + 1) and day 23 (50 % 28 + 1).
        firma.exec(QStringLiteral("UPDATE PLA_MOV SET MovDiario = MovNint % 3 + 1, MovDia = MovNint % 28 + 1"));
    }

    static int diario(const Linha &l) { return int(l.nint % 3 + 1); }
    static int dia(const Linha &l) { return int(l.nint % 28 + 1); }

    static qint64 raw(const QVariant &v) { return v.value<Money>().raw(); }
};

TEST_F(JournalReportTest, RowsAndTotalsEqualTheJournalForEveryRange)
{
    // A journal of 0, empty accounts and a nintFim of 0 mean no limit. An ordem of 0 sorts by
    // account, 1 by date and 2 by document number.
    struct Caso {
        int plano, diario;
        int diaIni, mesIni, diaFim, mesFim;
        const char *ini, *fim;
        qint64 nintIni, nintFim;
        int ordem;
    };
    const Caso casos[] = {
        {0, 0, 1, 0, 31, 14, "", "", 0, 0, 0},      {0, 2, 1, 0, 31, 14, "", "", 0, 0, 1},
        {0, 0, 10, 3, 15, 7, "", "", 0, 0, 2},      {0, 3, 1, 0, 31, 14, "2", "6", 0, 0, 0},
        {0, 0, 1, 0, 31, 14, "", "", 50, 120, 2},   {1, 0, 1, 0, 31, 14, "", "", 0, 0, 0},
        {1, 1, 1, 2, 28, 12, "912", "92", 0, 0, 1}, {2, 0, 1, 13, 31, 14, "C2", "C2", 0, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "plano " << c.plano << " diario " << c.diario << " " << c.diaIni << "/"
                                        << c.mesIni << ".." << c.diaFim << "/" << c.mesFim << " " << c.ini << ".."
                                        << c.fim << " nint " << c.nintIni << ".." << c.nintFim << " ordem " << c.ordem);
        OpcoesDiario o;
        o.plano = c.plano;
        o.diario = c.diario;
        o.diaIni = c.diaIni;
        o.mesIni = c.mesIni;
        o.diaFim = c.diaFim;
        o.mesFim = c.mesFim;
        o.contaIni = QString::fromLatin1(c.ini);
        o.contaFim = QString::fromLatin1(c.fim);
        o.nintIni = c.nintIni;
        o.nintFim = c.nintFim;
        o.ordem = c.ordem;
        o.ano = 2024;

        // What the journal holds for the ranges, per journal.
        std::map<int, std::pair<qint64, qint64>> esperado;
        int quantas = 0;
        for (const Linha &l : linhas) {
            const QString &conta = l.conta[c.plano];
            // Month and day make one ascending number, so the range is a single run of the
            // calendar: from 10/3 (310) to 15/7 (715), 20/5 (520) is inside although day 20 is
            // past 15.
            const int data = l.mes * 100 + dia(l);
            if ((c.diario && diario(l) != c.diario) || data < c.mesIni * 100 + c.diaIni ||
                data > c.mesFim * 100 + c.diaFim || l.nint < c.nintIni || (c.nintFim && l.nint > c.nintFim))
                continue;
            // The upper limit takes in the accounts that begin with it: from 2 to 6, account 62 is
            // cut to 6 and stays, while 71 is cut to 7 and drops out. A plain comparison would
            // lose 62, which sorts after 6.
            if (!o.contaIni.isEmpty() && (conta < o.contaIni || conta.left(o.contaFim.size()) > o.contaFim))
                continue;
            auto &[deb, cre] = esperado[diario(l)];
            (l.debito ? deb : cre) += l.valor;
            ++quantas;
        }

        const auto rows = correrPedido(PedidoDiario(o));
        ASSERT_EQ(rows->rowCount(), quantas);
        std::map<int, std::pair<qint64, qint64>> lido;
        std::pair<int, QString> anterior{0, QString()};
        for (int r = 0; r < rows->rowCount(); ++r) {
            const int d = rows->value(r, QStringLiteral("Diario")).toInt();
            auto &[deb, cre] = lido[d];
            deb += raw(rows->value(r, QStringLiteral("Debito")));
            cre += raw(rows->value(r, QStringLiteral("Credito")));
            // Journal after journal, each in the chosen order.
            QString chave;
            // Dates and numbers are padded with zeros to a fixed width so that text order equals
            // numeric order: 310 becomes 0310 and sorts before 1015.
            if (c.ordem == 0)
                chave = rows->value(r, QStringLiteral("Conta")).toString();
            else if (c.ordem == 1)
                chave = QStringLiteral("%1").arg(rows->value(r, QStringLiteral("Mes")).toInt() * 100 +
                                                     rows->value(r, QStringLiteral("Dia")).toInt(),
                                                 4, 10, QLatin1Char('0'));
            else
                chave = QStringLiteral("%1").arg(rows->value(r, QStringLiteral("Nint")).toLongLong(), 10, 10,
                                                 QLatin1Char('0'));
            const std::pair<int, QString> esta{d, chave};
            // Pairs compare by journal first, so the key may drop back when the journal changes.
            // Equal neighbours are allowed, as both lines of a document share its date and number.
            EXPECT_LE(anterior, esta) << r;
            anterior = esta;
        }
        EXPECT_EQ(lido, esperado);
        // Whole documents balance per journal.
        if (o.contaIni.isEmpty()) {
            // The other filters keep or drop both lines of a document together. An account range
            // can keep one line alone, and then debits and credits need not match.
            for (const auto &[d, dc] : lido)
                EXPECT_EQ(dc.first, dc.second) << "diario " << d;
        }
    }
}

// PedidoDiario needs no books: it turns options into parameters, variables and a query name.
// Limits left open become wide ones, such as 0 to 9999 for the journal, and a chosen journal is
// sent as both limits.
TEST(PedidoDiarioTest, ParametersAndTitlesFollowTheOptions)
{
    OpcoesDiario o;
    o.ano = 2014;
    PedidoMapa p = PedidoDiario(o);
    EXPECT_EQ(p.nomeMapa, QStringLiteral("MapaDiario"));
    EXPECT_EQ(p.query(), QStringLiteral("MapaDiarioGeral"));
    EXPECT_TRUE(p.doublePass);
    // Dates travel as month * 100 + day: day 1 of period 0 is 1, and day 31 of period 14 is 1431.
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MES_DIA_I")), QVariant(1));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MES_DIA_F")), QVariant(1431));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_DIARIO_I")), QVariant(0));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_DIARIO_F")), QVariant(9999));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_NINT_I")), QVariant(qint64(0)));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_NINT_F")), QVariant(qint64(9999999999)));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_I")), QVariant(QStringLiteral("0")));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_F")), QVariant(QStringLiteral("999999999999999")));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Titulo do Mapa 1")).toString(),
              QStringLiteral("Diário de Movimentos - Contabilidade Geral"));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Titulo do Mapa 2")).toString(),
              QStringLiteral("Diário GERAL de 01/00/2014 a 31/14/2014"));

    o.diario = 3;
    o.nomeDiario = QStringLiteral("Compras");
    o.diaIni = 1;
    o.mesIni = 3;
    o.diaFim = 31;
    o.mesFim = 2; // a day the month lacks goes as typed
    o.nintIni = 17;
    o.nintFim = 250;
    o.plano = 2;
    o.ordem = 0;
    p = PedidoDiario(o);
    EXPECT_EQ(p.query(), QStringLiteral("MapaDiarioCustos"));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_DIARIO_I")), QVariant(3));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_DIARIO_F")), QVariant(3));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MES_DIA_I")), QVariant(301));
    // 31/2 goes out as 231, below the start at 301: the request neither corrects the day nor swaps
    // the limits.
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MES_DIA_F")), QVariant(231));
    EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_NINT_F")), QVariant(qint64(250)));
    EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Titulo do Mapa 2")).toString(),
              QStringLiteral("Diário de Compras de 01/03/2014 a 31/02/2014"));

    // Rows are charts, columns the choice of order. Only the order by account depends on the chart
    // (6, 7 or 8), as a line has an account in each; date is 4 and document number 5 for all
    // three. The parameter and the variable must carry the same number.
    const int ordens[3][3] = {{6, 4, 5}, {7, 4, 5}, {8, 4, 5}};
    for (int plano = 0; plano < 3; ++plano)
        for (int ordem = 0; ordem < 3; ++ordem) {
            o.plano = plano;
            o.ordem = ordem;
            p = PedidoDiario(o);
            EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_ORDEM")), QVariant(ordens[plano][ordem]));
            EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Ordem")), QVariant(ordens[plano][ordem]));
        }

    // 0 stands for no limit, so it shows as an empty field, and an empty field reads back as 0.
    EXPECT_EQ(TextoNint(0), QString());
    EXPECT_EQ(TextoNint(1234567), QStringLiteral("1.234.567"));
    EXPECT_EQ(NintDoTexto(QStringLiteral("1.234.567")), 1234567);
    EXPECT_EQ(NintDoTexto(QString()), 0);
}

class JournalReportDialogTest : public JournalReportTest
{
protected:
    void SetUp() override
    {
        JournalReportTest::SetUp();
        if (HasFatalFailure())
            return;
        // The journals table of the common file, here beside the books.
        firma.exec(QStringLiteral("CREATE TABLE Tab_Diarios (DiaCod INTEGER, DiaDes TEXT)"));
        firma.exec(QStringLiteral("INSERT INTO Tab_Diarios VALUES (2, 'Vendas'), (1, 'Compras'), (3, 'Caixa')"));
        ContextoMapa c = ContextoMapaDoPrograma();
        // Whatever database is asked for, the books are returned, which is why the journals table
        // can sit in them. The return type is spelled out because the lambda would otherwise
        // deduce a copy, not a reference.
        c.ligacao = [this](const QString &) -> db::Database & { return firma; };
        dialogo = std::make_unique<TFormMapaDiarios>();
        dialogo->DefinirContexto(c);
    }
    void TearDown() override
    {
        // The form goes first, while the books its context points to are still in place. If SetUp
        // stopped early the pointer is empty and this does nothing.
        dialogo.reset();
        JournalReportTest::TearDown();
    }
    std::unique_ptr<TFormMapaDiarios> dialogo;
};

TEST_F(JournalReportDialogTest, OpensOnTheCurrentMonthOrOnAnAccountsWholeYear)
{
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormMapaDiarios")));
    dialogo->show();
    ASSERT_EQ(dialogo->ComboBoxDiario->count(), 4);
    EXPECT_EQ(dialogo->ComboBoxDiario->itemText(0), QStringLiteral("GERAL (Todos)"));
    EXPECT_EQ(dialogo->ComboBoxDiario->itemText(1), QStringLiteral("Compras"));
    EXPECT_EQ(dialogo->ComboBoxDiario->itemData(2).toInt(), 2);
    const std::array<int, 4> datas = {dialogo->SpinEditDiaIni->value(), dialogo->SpinEditMesIni->value(),
                                      dialogo->SpinEditDiaFim->value(), dialogo->SpinEditMesFim->value()};
    EXPECT_EQ(datas, (std::array<int, 4>{1, 3, 31, 3}));
    dialogo->RadioGroupSeleccao->SetItemIndex(1);
    EXPECT_EQ(dialogo->SpinEditMesFim->value(), 14);
    // The choice acts as a button: it fills the dates and clears itself, so the same entry can be
    // picked again.
    EXPECT_EQ(dialogo->RadioGroupSeleccao->ItemIndex(), -1);
    dialogo->EditNintIni->setText(QStringLiteral("1234567"));
    // setText does not emit editingFinished, so the signal is raised by hand to trigger the
    // formatting.
    emit dialogo->EditNintIni->editingFinished();
    EXPECT_EQ(dialogo->EditNintIni->text(), QStringLiteral("1.234.567"));
    dialogo->reject();

    // The balance evolution opens it on one account for the whole year.
    const Linha &l = linhas.front();
    QString query;
    qint64 debitos = 0;
    // The outer handler answers the form that the option opens. It queues the inner one, for the
    // dialog that printing opens, and only then clicks, so that the inner one is in place when
    // printing starts.
    respostas->dialogs.push_back([&](QDialog &d) {
        EXPECT_EQ(&d, dialogo.get());
        d.show();
        EXPECT_EQ(dialogo->EditContaIni->text(), l.conta[1]);
        EXPECT_EQ(dialogo->SpinEditMesIni->value(), 0);
        EXPECT_EQ(dialogo->SpinEditMesFim->value(), 14);
        respostas->dialogs.push_back([&](QDialog &) {
            query = QueryMapas().fileName();
            const auto rows = QueryMapas().rows();
            // The sum is debits less credits, to be compared with the account's balance below.
            for (int r = 0; r < rows->rowCount(); ++r)
                debitos +=
                    raw(rows->value(r, QStringLiteral("Debito"))) - raw(rows->value(r, QStringLiteral("Credito")));
            return 0;
        });
        dialogo->btnImprimir->click();
        return 0;
    });
    ExecutarOpcaoComValores(QStringLiteral("TFormMapaDiarios.Conta"), {1, l.conta[1]});
    EXPECT_TRUE(query.endsWith(QStringLiteral("/MapaDiarioAnalitico.sql"))) << query.toStdString();
    EXPECT_EQ(debitos, saldoNoPlano(1, l.conta[1], 0, 14));
    dialogo->reject();

    // Showing the form again brings back its defaults, with nothing left of the account opened
    // above.
    dialogo->show();
    EXPECT_EQ(dialogo->RadioGroupPlano->ItemIndex(), 0);
    EXPECT_TRUE(dialogo->EditContaIni->text().isEmpty());
    EXPECT_EQ(dialogo->SpinEditMesIni->value(), 3);
    dialogo->reject();
}

TEST_F(JournalReportDialogTest, PrintsEveryJournalWithItsTotalsAndTheGrandTotal)
{
    dialogo->show();
    dialogo->RadioGroupSeleccao->SetItemIndex(1);
    std::map<int, qint64> porDiario;
    qint64 total = 0;
    // Debits alone are enough because each journal balances over the whole year: the same figure
    // is looked for in the debit and the credit column of each total.
    for (const Linha &l : linhas)
        if (l.debito) {
            porDiario[diario(l)] += l.valor;
            total += l.valor;
        }
    QByteArray csv;
    respostas->dialogs.push_back([&](QDialog &) {
        csv = exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv);
        return 0;
    });
    dialogo->btnImprimir->click();
    ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    const QString texto = QString::fromUtf8(csv);
    auto valor = [](qint64 v) { return Money::fromRaw(v).toString(2, false); };
    EXPECT_TRUE(texto.contains(QStringLiteral("Diário GERAL de 01/00/2024 a 31/14/2024")));
    for (const auto &[d, v] : porDiario)
        EXPECT_TRUE(texto.contains(QStringLiteral("Total do diário %1;;").arg(d) + valor(v) + u';' + valor(v))) << d;
    EXPECT_TRUE(texto.contains(QStringLiteral("Total geral;;") + valor(total) + u';' + valor(total)))
        << texto.right(600).toStdString();
    dialogo->reject();
}

TEST_F(JournalReportDialogTest, TheOutlineListsEachJournalAndUnderItWhatItsLinesAreOrderedBy)
{
    dialogo->show();
    dialogo->RadioGroupSeleccao->SetItemIndex(1); // the whole year
    auto milhares = [](qint64 n) {
        QString digitos = QString::number(n);
        // Points go in from the right, so the positions still to come stay valid: 1234567 gets one
        // at 4 and then one at 1, giving 1.234.567. Numbers of up to three digits skip the loop.
        for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
            digitos.insert(i, QLatin1Char('.'));
        return digitos;
    };
    const struct {
        int ordem;
        const char *chave; // what the lines are ordered by inside a journal
    } casos[] = {{0, "MovCon"}, {1, "MovMes * 100 + MovDia"}, {2, "MovNint"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ordem);
        // From the books: the journals and, inside each, the keys in order.
        QStringList esperado;
        // Grouping leaves one row for each key in a journal, as the outline has one entry however
        // many lines share the key. Lines with no general account are left out, since the form
        // opens on chart 0.
        db::Statement q(firma,
                        QStringLiteral("SELECT MovDiario, %1 AS Chave FROM PLA_MOV WHERE IFNULL(MovCon, '') <> '' "
                                       "GROUP BY MovDiario, Chave ORDER BY MovDiario, Chave")
                            .arg(QLatin1String(c.chave)));
        // Matches no journal, so the first row opens a heading.
        int diario = -1;
        while (q.step()) {
            if (q.asInteger(0) != diario) {
                diario = static_cast<int>(q.asInteger(0));
                esperado << QStringLiteral("Diário %1").arg(diario);
            }
            const QString chave = q.asString(1);
            // The two spaces match level 1 of the outline read below. A date key is taken apart
            // again: 310 gives day 310 % 100 = 10 and month 310 / 100 = 3, written Dia 10/03.
            esperado << QStringLiteral("  ") + (c.ordem == 0 ? QStringLiteral("Conta ") + chave
                                                : c.ordem == 1
                                                    ? QStringLiteral("Dia %1/%2")
                                                          .arg(chave.toInt() % 100, 2, 10, QLatin1Char('0'))
                                                          .arg(chave.toInt() / 100, 2, 10, QLatin1Char('0'))
                                                    : QStringLiteral("Documento ") + milhares(chave.toLongLong()));
        }
        // Three journals with one key each would make six entries, so more than six means some
        // journal has several keys whose order can be checked.
        ASSERT_GT(esperado.size(), 6);

        dialogo->RadioGroupOrdem->SetItemIndex(c.ordem);
        std::vector<report::OutlineEntry> indice;
        int paginas = 0;
        // The outline and page count are copied out here because the next turn of the loop
        // prepares the report again.
        respostas->dialogs.push_back([&](QDialog &) {
            indice = frxReport1().prepared().outline;
            paginas = frxReport1().prepared().pages.size();
            return 0;
        });
        dialogo->btnImprimir->click();
        ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        QStringList lido;
        int pagina = 0;
        for (const report::OutlineEntry &e : indice) {
            lido << QString(e.level * 2, QLatin1Char(' ')) + e.text;
            EXPECT_GE(e.page, pagina) << e.text.toStdString(); // in the order of the pages
            pagina = e.page;
        }
        // Pages count from 0, so the last entry's page must be below the number of pages.
        EXPECT_LT(pagina, paginas);
        EXPECT_EQ(lido, esperado);
    }
    dialogo->reject();
}

} // namespace
