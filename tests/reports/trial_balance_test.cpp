/*
 * Checks the trial balance from the query up to the exported report. The query's rows are compared
 * with figures summed again from the fixture's journal, and the request built from the options is
 * checked without a dialog. The dialog tests then click the real button, with respostas supplying
 * handlers for the windows that open and recording messages and windows shown. A handler has to be
 * queued before the click, because the prepared report is read while the preview is up. Query and
 * report are shared objects, so a test sees the state left by its latest run.
 */
#include "random_journal.h"
#include "valor_do_pedido.h"

#include "platform/report/exports.h"
#include "platform/report/renderer.h"
#include "reports/dialogs/form_mapa_balancetes.h"
#include "reports/runner/report_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "support/exported_bytes.h"

#include <map>
#include <random>

namespace
{

// Month and accumulated sums of one account, in raw Money units, of which ten thousand make one
// unit of currency.
struct Figuras {
    qint64 debMes = 0, creMes = 0, debAcum = 0, creAcum = 0;
    // The defaulted comparison also supplies !=, which the row test uses to drop accounts without
    // movement.
    bool operator==(const Figuras &) const = default;
};

class TrialBalanceTest : public JournalFixture
{
protected:
    // The figures of an account straight from the journal: its own lines,
    // and for an accumulating account those of every account below it.
    Figuras doDiario(int p, const Conta &c, int mes) const
    {
        Figuras f;
        for (const Linha &l : linhas) {
            const QString &conta = l.conta[p];
            // Type M must match the whole code; other types match by prefix, so an account 62 also
            // collects the lines of 6211.
            if (c.tipo == QLatin1String("M") ? conta != c.codigo : !conta.startsWith(c.codigo))
                continue;
            // The opening is month 0, so it enters the accumulated figures of every period. The
            // conditional yields the field itself, and the amount is added to either the debit or
            // the credit.
            if (l.mes <= mes)
                (l.debito ? f.debAcum : f.creAcum) += l.valor;
            if (l.mes == mes)
                (l.debito ? f.debMes : f.creMes) += l.valor;
        }
        return f;
    }

    static int nivel(const Conta &c, const std::vector<Conta> &todas)
    {
        if (c.tipo == QLatin1String("C") || c.tipo == QLatin1String("R"))
            return 1;
        if (c.tipo != QLatin1String("I"))
            return 4;
        for (const Conta &o : todas)
            if (o.tipo == QLatin1String("I") && o.codigo != c.codigo && c.codigo.startsWith(o.codigo))
                return 3;
        return 2;
    }

    // Runs the chart's query file with the given limits and leaves the rows in the shared
    // QueryMapas until the next run. The default limits take in the whole chart.
    void correr(int plano, int tipos, int mes, const QString &ini = QStringLiteral("0"),
                const QString &fim = QStringLiteral("999999999999999"))
    {
        // plano is the index into these names, so it must be 0, 1 or 2.
        static const char *const nomes[] = {"MapaBalanceteGeral", "MapaBalanceteAnalitico", "MapaBalanceteCustos"};
        TQueryMapas &q = QueryMapas();
        q.loadFromFile(pasta.filePath(FicheiroQueryMapa(QString::fromLatin1(nomes[plano]))));
        // The text is loaded and prepared before the parameters are set, and they must have their
        // values before Open fetches the rows.
        q.Prepare();
        q.setParam(QStringLiteral("Par_CONTA_I"), ini);
        q.setParam(QStringLiteral("Par_CONTA_F"), fim);
        q.setParam(QStringLiteral("Par_TIPOS"), tipos);
        q.setParam(QStringLiteral("Par_MES"), mes);
        q.Open();
    }

    // Figures are compared as whole raw units, so no rounding can hide a difference. A variant
    // that holds no Money gives a default Money.
    static qint64 raw(const QVariant &v) { return v.value<Money>().raw(); }
};

// Covers 3 charts, 4 levels and 5 periods, 60 runs, and works out the expected rows of each from
// the journal alone.
TEST_F(TrialBalanceTest, RowsOfEveryChartLevelAndPeriodEqualTheJournal)
{
    for (int p = 0; p < 3; ++p) {
        const std::vector<Conta> contas = plano(p);
        for (int tipos = 1; tipos <= 4; ++tipos)
            for (int mes : {0, 3, 12, 13, 14}) {
                SCOPED_TRACE(testing::Message() << "plano " << p << " nivel " << tipos << " mes " << mes);
                correr(p, tipos, mes);
                // The map keeps its keys in order of code, so walking it beside the row number r
                // also checks that the query sorts by account.
                std::map<QString, std::pair<Figuras, int>> esperadas;
                for (const Conta &c : contas) {
                    const Figuras f = doDiario(p, c, mes);
                    // An account is expected when its level is within the one asked for and at
                    // least one figure is not zero. One whose debits equal its credits still
                    // counts, because the figures are not netted.
                    if (nivel(c, contas) <= tipos && f != Figuras())
                        esperadas[c.codigo] = {f, nivel(c, contas)};
                }
                const auto rows = QueryMapas().rows();
                // A fatal check, since the loop below reads the rows by number.
                ASSERT_EQ(rows->rowCount(), int(esperadas.size()));
                int r = 0;
                for (const auto &[codigo, e] : esperadas) {
                    const Figuras &f = e.first;
                    ASSERT_EQ(rows->value(r, QStringLiteral("Conta")).toString(), codigo);
                    EXPECT_EQ(rows->value(r, QStringLiteral("Nivel")).toInt(), e.second) << codigo.toStdString();
                    const Figuras lida{
                        raw(rows->value(r, QStringLiteral("DebMes"))), raw(rows->value(r, QStringLiteral("CreMes"))),
                        raw(rows->value(r, QStringLiteral("DebAcum"))), raw(rows->value(r, QStringLiteral("CreAcum")))};
                    EXPECT_EQ(lida, f) << codigo.toStdString();
                    // A balance shows on one side and the other stays zero: debits of 300 against
                    // credits of 120 give SdAcum 180 and ScAcum 0.
                    EXPECT_EQ(raw(rows->value(r, QStringLiteral("SdAcum"))),
                              std::max<qint64>(f.debAcum - f.creAcum, 0));
                    EXPECT_EQ(raw(rows->value(r, QStringLiteral("ScAcum"))),
                              std::max<qint64>(f.creAcum - f.debAcum, 0));
                    EXPECT_EQ(raw(rows->value(r, QStringLiteral("SdMes"))), std::max<qint64>(f.debMes - f.creMes, 0));
                    EXPECT_EQ(raw(rows->value(r, QStringLiteral("ScMes"))), std::max<qint64>(f.creMes - f.debMes, 0));
                    ++r;
                }

                // Totals: the journal's, the same from the movement and the
                // ledger accounts, and debits equal credits.
                qint64 debAcum = 0, debMes = 0;
                // Summing the debit lines is enough, because the journal balances and the same
                // sums serve below as the expected credits.
                for (const Linha &l : linhas)
                    if (l.debito) {
                        debAcum += l.mes <= mes ? l.valor : 0;
                        debMes += l.mes == mes ? l.valor : 0;
                    }
                // The totals are columns repeated on the rows and are read from row 0, so an empty
                // result has none to compare.
                if (rows->rowCount() == 0)
                    continue;
                for (const char *origem : {"Mov", "Raz"}) {
                    // Builds the column name from its parts: "Tot", "Mov" and "DebAcum" give
                    // TotMovDebAcum.
                    auto total = [&](const char *coluna) {
                        return raw(
                            rows->value(0, QStringLiteral("Tot") + QLatin1String(origem) + QLatin1String(coluna)));
                    };
                    EXPECT_EQ(total("DebAcum"), debAcum) << origem;
                    EXPECT_EQ(total("CreAcum"), debAcum) << origem;
                    EXPECT_EQ(total("DebMes"), debMes) << origem;
                    EXPECT_EQ(total("CreMes"), debMes) << origem;
                    // The balances are compared with each other and not with a journal figure, as
                    // their sum depends on how each account nets out.
                    EXPECT_EQ(total("SdAcum"), total("ScAcum")) << origem;
                    EXPECT_EQ(total("SdMes"), total("ScMes")) << origem;
                }
            }
    }
}

TEST_F(TrialBalanceTest, TheLastAccountOfARangeTakesItsSubAccountsAlong)
{
    // The two limits work differently. From 912 to 92, accounts 91 and 911 sort before the start
    // and are left out, while 921 comes in because it starts with the end code.
    struct Caso {
        int plano;
        const char *ini;
        const char *fim;
        QStringList contas;
    };
    // The codes of chart 2 start with a letter, which sorts after the digits, and the end of
    // fifteen nines must still bring them in. From 0 to C1, C12 is in and C2 is out.
    const Caso casos[] = {
        {1, "91", "91", {"91", "911", "9111", "9112", "912", "9121", "91211", "91212"}},
        {1, "912", "92", {"912", "9121", "91211", "91212", "92", "921"}},
        {2, "0", "999999999999999", {"C", "C1", "C11", "C12", "C2", "C21", "C211", "C212"}},
        {2, "C2", "C2", {"C2", "C21", "C211", "C212"}},
        {2, "0", "C1", {"C", "C1", "C11", "C12"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fim);
        // Level 4 and period 14 are the widest choices, so an account can be missing through the
        // range alone.
        correr(c.plano, 4, 14, QString::fromLatin1(c.ini), QString::fromLatin1(c.fim));
        QStringList lidas;
        for (int r = 0; r < QueryMapas().RecordCount(); ++r)
            lidas << QueryMapas().rows()->value(r, QStringLiteral("Conta")).toString();
        EXPECT_EQ(lidas, c.contas);
    }
}

TEST(PedidoBalanceteTest, ReportNameTitleAndParametersFollowTheOptions)
{
    // plano picks the report and the second half of the title, nivel the first half. Levels 1 and
    // 2 share the title "Balancete Intermédio" and differ just in the parameter.
    struct Caso {
        int plano, nivel;
        const char *mapa;
        const char *titulo;
    };
    const Caso casos[] = {
        {0, 0, "MapaBalanceteGeral", "Balancete do Razão - Contabilidade Geral"},
        {0, 1, "MapaBalanceteGeral", "Balancete Intermédio - Contabilidade Geral"},
        {1, 2, "MapaBalanceteAnalitico", "Balancete Intermédio - Contabilidade Analítica"},
        {2, 3, "MapaBalanceteCustos", "Balancete Analítico - Centros de Custo"},
        {1, 3, "MapaBalanceteAnalitico", "Balancete Analítico - Contabilidade Analítica"},
        {2, 0, "MapaBalanceteCustos", "Balancete do Razão - Centros de Custo"},
    };
    for (const Caso &c : casos) {
        // New options in each round leave the account fields empty, which the last two checks of
        // the loop rely on.
        OpcoesBalancete o;
        o.plano = c.plano;
        o.nivel = c.nivel;
        o.ano = 2024;
        const PedidoMapa p = PedidoBalancete(o);
        EXPECT_EQ(p.nomeMapa, QString::fromLatin1(c.mapa));
        // The request uses one name for both the layout and the query.
        EXPECT_EQ(p.query(), QString::fromLatin1(c.mapa));
        EXPECT_FALSE(p.doublePass);
        // The titles hold accented letters as UTF-8; read as Latin-1, each would turn into two
        // characters.
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Titulo do Mapa")).toString(), QString::fromUtf8(c.titulo));
        // Options count levels from 0 and the query counts from 1: nivel 2 becomes Par_TIPOS 3.
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_TIPOS")), QVariant(c.nivel + 1));
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Nivel do Plano")), QVariant(c.nivel + 1));
        // Empty account fields print the whole chart.
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_I")), QVariant(QStringLiteral("0")));
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_F")),
                  QVariant(QStringLiteral("999999999999999")));
    }

    // List items 0 to 14 are the periods themselves. Items 15 and 16 reuse periods 13 and 14 under
    // other names, so the name has to come from the item and not from the period.
    struct Mes {
        int item, periodo;
        const char *nome;
    };
    const Mes meses[] = {{0, 0, "Abertura / 2024"},         {3, 3, "Março / 2024"},
                         {13, 13, "Regularizações / 2024"}, {14, 14, "Encerramento / 2024"},
                         {15, 13, "Antes do Fecho / 2024"}, {16, 14, "Depois do Fecho / 2024"}};
    for (const Mes &m : meses) {
        OpcoesBalancete o;
        o.itemMes = m.item;
        o.ano = 2024;
        // Just the start is filled in, to show that a typed code replaces the default "0".
        o.contaIni = QStringLiteral("21");
        o.somaRazao = true;
        o.saldos = 1;
        o.fontesPequenas = true;
        const PedidoMapa p = PedidoBalancete(o);
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_MES")), QVariant(m.periodo));
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Mes do Mapa")).toString(), QString::fromUtf8(m.nome));
        EXPECT_EQ(valorDoPedido(p.parametros, QStringLiteral("Par_CONTA_I")), QVariant(QStringLiteral("21")));
        // The report variables count from 1: the ticked sum box is handed over as 2, and so is
        // item 1 of the balances.
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Usar Razão para soma")), QVariant(2));
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Saldos Acumulados")), QVariant(2));
        EXPECT_EQ(valorDoPedido(p.variaveis, QStringLiteral("Fontes pequenas")), QVariant(true));
    }
}

// Adds the real dialog to the journal fixture. Tests set its fields, click print and read what
// respostas recorded.
class TrialBalanceDialogTest : public TrialBalanceTest
{
protected:
    void SetUp() override
    {
        TrialBalanceTest::SetUp();
        // Made after the base set-up, which has to be in place before contexto() is asked for.
        dialogo = std::make_unique<TFormMapaBalancetes>();
        dialogo->DefinirContexto(contexto());
    }
    void TearDown() override
    {
        // The dialog goes first, before the base fixture takes down what it was working on.
        dialogo.reset();
        TrialBalanceTest::TearDown();
    }

    // Prints and, while the preview is up, exports the report it shows.
    QByteArray imprimirExportando(report::ExportFormat formato)
    {
        QByteArray bytes;
        // The handler writes to bytes by reference, which works because click() comes back after
        // the preview has ended. If no preview opens, the result stays empty.
        respostas->dialogs.push_back([&](QDialog &) {
            bytes = exportedBytes(frxReport1().prepared(), formato);
            return 0;
        });
        dialogo->btnImprimir->click();
        return bytes;
    }

    // Owned by the fixture; made in SetUp and released in TearDown.
    std::unique_ptr<TFormMapaBalancetes> dialogo;
};

TEST_F(TrialBalanceDialogTest, OpensOnTheCurrentPeriodAndClosingResetsChartAndLevel)
{
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormMapaBalancetes")));
    // Both choices are made before the first opening, so the end of the test can show that neither
    // opening nor closing resets them.
    dialogo->CheckBoxSmallFonts->setChecked(true);
    dialogo->RadioGroupSaldos->SetItemIndex(1);
    dialogo->show();
    EXPECT_EQ(dialogo->ComboBoxMes->currentIndex(), 3);
    // The opening, twelve months, the adjustment and closing periods, and the two choices before
    // and after closing make 17.
    EXPECT_EQ(dialogo->ComboBoxMes->count(), 17);
    EXPECT_TRUE(dialogo->EditIni->text().isEmpty());

    dialogo->EditIni->setText(QStringLiteral("21"));
    dialogo->EditFim->setFocus();
    // The event is sent by hand because setFocus takes effect only in an active window. On gaining
    // focus, the empty end field takes over the start account.
    QApplication::sendEvent(dialogo->EditFim, new QFocusEvent(QEvent::FocusIn));
    EXPECT_EQ(dialogo->EditFim->text(), QStringLiteral("21"));

    dialogo->RadioGroupPlano->SetItemIndex(2);
    dialogo->RadioGroupNivel->SetItemIndex(3);
    dialogo->CheckBoxSoma->setChecked(true);
    // Closing puts chart and level back at once; the sum box and the account fields are checked
    // after the next opening.
    dialogo->reject();
    EXPECT_EQ(dialogo->RadioGroupPlano->ItemIndex(), 0);
    EXPECT_EQ(dialogo->RadioGroupNivel->ItemIndex(), 0);

    // The working period changes first, then the context is read again and handed over before
    // show(), which picks the list item from it.
    form->MesActual = 14;
    dialogo->DefinirContexto(contexto());
    dialogo->show();
    // Item 16 also stands for period 14, but the dialog opens on the item with the period's own
    // number.
    EXPECT_EQ(dialogo->ComboBoxMes->currentIndex(), 14);
    EXPECT_FALSE(dialogo->CheckBoxSoma->isChecked());
    EXPECT_TRUE(dialogo->EditFim->text().isEmpty());
    // These two keep the user's choice from one opening to the next.
    EXPECT_TRUE(dialogo->CheckBoxSmallFonts->isChecked());
    EXPECT_EQ(dialogo->RadioGroupSaldos->ItemIndex(), 1);
    dialogo->reject();
}

TEST_F(TrialBalanceDialogTest, PrintsEachChartWithTotalsToTheCent)
{
    // The printed totals of the summary, debits and credits, for the year.
    qint64 debitos = 0;
    for (const Linha &l : linhas)
        debitos += l.debito ? l.valor : 0;
    // Raw units divided by 100 are cents; these split into whole units and two padded digits. Raw
    // 1230500 is 12305 cents and prints as 123,05, which would read 123,5 without the padding.
    const QString total = QString::number(debitos / 100 / 100) + QLatin1Char(',') +
                          QStringLiteral("%1").arg(debitos / 100 % 100, 2, 10, QLatin1Char('0'));

    dialogo->show();
    // Item 16 asks for period 14, so the accumulated figures hold the whole year, like the sum
    // above that skips no month.
    dialogo->ComboBoxMes->setCurrentIndex(16); // "Depois do Fecho"
    for (int plano = 0; plano < 3; ++plano) {
        SCOPED_TRACE(plano);
        dialogo->RadioGroupPlano->SetItemIndex(plano);
        dialogo->RadioGroupNivel->SetItemIndex(3);
        // Clears the record of the previous chart, so the counts below belong to this print.
        respostas->clear();
        const QByteArray csv = imprimirExportando(report::ExportFormat::Csv);
        ASSERT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        ASSERT_EQ(respostas->shownDialogs.size(), 1u);
        const QString texto = QString::fromUtf8(csv);
        EXPECT_TRUE(texto.contains(QStringLiteral("Depois do Fecho / 2024")));
        // The amount is expected twice in neighbouring cells, first as debits and then as credits.
        EXPECT_TRUE(texto.contains(QStringLiteral("Totais (contas de movimento);") + total + QLatin1Char(';') + total))
            << texto.right(400).toStdString();
        // Printing sets the global NomeMapa, and the request rebuilt from the dialog's options
        // must name the same report.
        EXPECT_EQ(NomeMapa, PedidoBalancete(dialogo->Opcoes()).nomeMapa);
    }

    // Ledger-account totals and the PDF of the same report.
    dialogo->RadioGroupPlano->SetItemIndex(0);
    dialogo->RadioGroupNivel->SetItemIndex(0);
    // The sum box changes which accounts are added up and the label printed, but the amount must
    // stay the same.
    dialogo->CheckBoxSoma->setChecked(true);
    const QByteArray csv = imprimirExportando(report::ExportFormat::Csv);
    EXPECT_TRUE(QString::fromUtf8(csv).contains(QStringLiteral("Totais (contas de razão);") + total + QLatin1Char(';') +
                                                total));
    const QByteArray pdf = imprimirExportando(report::ExportFormat::Pdf);
    // Just the signature at the start of the PDF is checked; the amounts were compared in the CSV.
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    dialogo->reject();
}

TEST_F(TrialBalanceDialogTest, AMissingQueryOrLayoutStopsWithAWarningAndNoStaleRows)
{
    dialogo->show();
    // A first print that succeeds fills the shared query, without which the last check for
    // leftover rows would prove nothing.
    respostas->dialogs.push_back([](QDialog &) { return 0; });
    dialogo->btnImprimir->click(); // the general chart prints
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);

    // One chart loses its query and another its layout, so each kind of missing file is met by its
    // own click.
    ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("System/SQL/MapaBalanceteAnalitico.sql"))));
    ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("System/Reports/MapaBalanceteCustos.fr3"))));
    respostas->clear();
    dialogo->RadioGroupPlano->SetItemIndex(1);
    dialogo->btnImprimir->click();
    dialogo->RadioGroupPlano->SetItemIndex(2);
    dialogo->btnImprimir->click();
    // One message per click and in the order of the clicks, which lets the texts be compared by
    // position.
    ASSERT_EQ(respostas->messages.size(), 2u);
    EXPECT_EQ(respostas->messages[0].text,
              QStringLiteral("O ficheiro \"MapaBalanceteAnalitico.sql\" não foi encontrado"));
    EXPECT_EQ(respostas->messages[1].text, QStringLiteral("O ficheiro \"MapaBalanceteCustos.fr3\" não foi encontrado"));
    EXPECT_TRUE(respostas->shownDialogs.empty());
    // The rows of the first print must be gone, or a later report could show them as its own.
    EXPECT_FALSE(QueryMapas().Active());
    dialogo->reject();
}

TEST_F(TrialBalanceDialogTest, AQueryTheDatabaseRejectsIsReportedAndTheDialogStaysUsable)
{
    QFile f(pasta.filePath(QStringLiteral("System/SQL/MapaBalanceteGeral.sql")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The table does not exist, but the four parameters are kept so that setting them still works
    // and the failure comes from the database.
    f.write("SELECT * FROM TabelaQueNaoExiste\n"
            "WHERE a = :Par_CONTA_I AND b = :Par_CONTA_F AND c = :Par_TIPOS AND d = :Par_MES;");
    // Closing writes the text to disk before the dialog loads the query.
    f.close();
    dialogo->show();
    dialogo->btnImprimir->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    // Just the opening sentence is compared, leaving the rest of the message free.
    EXPECT_TRUE(respostas->lastMessage().startsWith(QStringLiteral("Não foi possível obter os dados do mapa.")));
    EXPECT_TRUE(respostas->shownDialogs.empty());
    EXPECT_TRUE(dialogo->isVisible());
    dialogo->reject();
}

TEST_F(TrialBalanceDialogTest, ExportsHoldOneValuePerCellAndThePreviewIsNamedAfterTheReport)
{
    dialogo->show();
    // Filled by the handler and checked after the click, so a fatal check leaves the test itself
    // and not merely the handler.
    QString legenda;
    QSize tamanho;
    QByteArray csv;
    QByteArray xlsx;
    respostas->dialogs.push_back([&](QDialog &preview) {
        legenda = preview.windowTitle();
        tamanho = preview.size();
        // Both exports are taken from the same prepared report during one preview, so they
        // describe the same print.
        csv = exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv);
        xlsx = exportedBytes(frxReport1().prepared(), report::ExportFormat::Xlsx);
        return 0;
    });
    dialogo->btnImprimir->click();
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    const QString titulo = QStringLiteral("Balancete do Razão - Contabilidade Geral");
    EXPECT_EQ(legenda, titulo);
    EXPECT_LE(tamanho.height(), 768);

    // The three bytes are the UTF-8 byte order mark. They are skipped below, or they would stick
    // to the title in the first cell.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Here linhas is the rows of the CSV and hides the journal lines of the same name in the
    // fixture.
    const QStringList linhas = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Rows 0 to 4 are read by number below, so they have to exist.
    ASSERT_GT(linhas.size(), 6);
    const auto campos = [&](int i) { return linhas.at(i).split(QLatin1Char(';')); };
    // The title, the period and the balance kind each in a row of its own;
    // the company and its tax number as typed in two cells.
    const QStringList vazios(5, QString());
    // The title and five empty cells make up the six columns.
    EXPECT_EQ(campos(0), QStringList{titulo} + vazios);
    EXPECT_EQ(campos(1), QStringList{QStringLiteral("Março / 2024")} + vazios);
    EXPECT_EQ(campos(2), QStringList{QStringLiteral("Saldos acumulados")} + vazios);
    // The company must be in the first cell, while the tax number may stand in any cell of that
    // row.
    EXPECT_EQ(campos(3).mid(0, 1), QStringList{QStringLiteral("7 - Sapataria O'Neill, Lda")});
    EXPECT_TRUE(campos(3).contains(QStringLiteral("Contribuinte: 500100200"))) << linhas.at(3).toStdString();
    EXPECT_EQ(campos(4), (QStringList{QStringLiteral("Conta"), QStringLiteral("Descrição"), QStringLiteral("Débitos"),
                                      QStringLiteral("Créditos"), QStringLiteral("Saldo Devedor"),
                                      QStringLiteral("Saldo Credor")}));
    // Six cells a row, and no column left empty by every row.
    std::vector<bool> usada(6, false);
    for (int i = 0; i < linhas.size(); ++i) {
        ASSERT_EQ(campos(i).size(), 6) << linhas.at(i).toStdString();
        // A column counts as used once one row has text in it; an exporter that adds a spacer
        // column would leave its flag false.
        for (int c = 0; c < 6; ++c)
            usada[c] = usada[c] || !campos(i).at(c).isEmpty();
    }
    EXPECT_EQ(usada, std::vector<bool>(6, true));

    // The spreadsheet: the title alone in A1, six columns.
    QTemporaryDir pastaXlsx;
    const QString ficheiro = pastaXlsx.filePath(QStringLiteral("b.xlsx"));
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xlsx);
    f.close();
    QProcess unzip;
    // An xlsx file is a zip archive, and -p writes the named sheet to standard output without
    // unpacking files.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), ficheiro, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    const QString folha = QString::fromUtf8(unzip.readAllStandardOutput());
    // The used range must run from column A to F; the number of rows is left open.
    EXPECT_TRUE(folha.contains(QRegularExpression(QStringLiteral("<dimension ref=\"A1:F\\d+\"/>"))))
        << folha.left(300).toStdString();
    // The row has to close right after cell A1. The cell's value is digits because a spreadsheet
    // text cell can hold an index into the shared strings in place of the text.
    EXPECT_TRUE(
        folha.contains(QRegularExpression(QStringLiteral("<row r=\"1\"[^>]*><c r=\"A1\"[^>]*><v>\\d+</v></c></row>"))))
        << folha.left(600).toStdString();
    dialogo->reject();
}

// Measures the printed words and not their boxes, as two boxes may be apart while the text in them
// nearly touches.
TEST_F(TrialBalanceDialogTest, ColumnHeadingsOfEveryChartStandApart)
{
    dialogo->show();
    for (int plano = 0; plano < 3; ++plano) {
        SCOPED_TRACE(plano);
        dialogo->RadioGroupPlano->SetItemIndex(plano);
        std::vector<std::pair<double, double>> extensoes; // mm, left to right
        respostas->dialogs.push_back([&](QDialog &) {
            const report::RenderedReport &r = frxReport1().prepared();
            for (const report::DrawItem &item : r.pages.front().items) {
                // A negative band must be ruled out first, because the next test uses it as an
                // index into the bands.
                if (item.kind != report::DrawItem::Kind::Text || item.band < 0 ||
                    r.bands[item.band].type != report::BandType::ColumnHeader)
                    continue;
                const double largura = report::measureTextWidth(item.font, item.text);
                const bool direita = item.align & Qt::AlignRight;
                // Right-aligned text is measured back from the right edge: with an edge at 100,
                // padding of 1 and a width of 20, it starts at 79. Any other alignment is taken as
                // starting at the left.
                const double inicio = direita ? item.rect.right() - report::kTextPadding - largura
                                              : item.rect.left() + report::kTextPadding;
                extensoes.emplace_back(inicio, inicio + largura);
            }
            return 0;
        });
        dialogo->btnImprimir->click();
        // A filter that found nothing would make the gap check pass without comparing anything.
        ASSERT_EQ(extensoes.size(), 6u);
        // Items need not be stored in the order they appear across the page; pairs sort by their
        // start.
        std::sort(extensoes.begin(), extensoes.end());
        // Starts at 1 because each heading is compared with its left neighbour, which must end at
        // least 2.5 mm before it.
        for (size_t i = 1; i < extensoes.size(); ++i)
            EXPECT_GE(extensoes[i].first - extensoes[i - 1].second, 2.5) << i;
    }
    dialogo->reject();
}

} // namespace
