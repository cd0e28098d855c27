#include "momentos_progresso.h"
#include "report_fixture.h"

#include "platform/report/exports.h"
#include "reports/dialogs/form_mapa_recapitulativo.h"

#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "support/exported_bytes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <map>
#include <tuple>
#include <vector>

namespace
{

TEST(Recapitulativo, TheDescriptionFilterMatchesTheStartInCapitalsAndThePlusSignTheSide)
{
    struct Caso {
        QStringList lista;
        QChar lado;
        const char *descritivo;
        bool debito;
        bool aceita;
    };
    const QStringList ft = {QStringLiteral("FT")};
    const QStringList maisFt = {QStringLiteral("  "), QStringLiteral("+ft  ")};
    const Caso casos[] = {
        {ft, u'C', "FT 2024/17", true, true},
        {ft, u'C', "ft 2024/17", false, true},
        {ft, u'F', "Ft", false, true},
        {ft, u'C', "FX 12", true, false},
        {ft, u'C', " FT", true, false},
        {maisFt, u'C', "ft 1", true, true},
        {maisFt, u'C', "FT 1", false, false},
        {maisFt, u'F', "FT 1", false, true},
        {maisFt, u'F', "FT 1", true, false},
        {{}, u'C', "FT 1", true, false},
        {{QStringLiteral("RECIBO"), QStringLiteral("VENDA")}, u'C', "venda a dinheiro", true, true},
        {{QStringLiteral("VENDAS")}, u'C', "VENDA", true, false},
        {{QStringLiteral("+")}, u'C', "qualquer", true, true},
        {{QStringLiteral("+")}, u'C', "qualquer", false, false},
        {{QStringLiteral("ÁGUA")}, u'F', "água", false, false}, // only a to z change case
    };
    for (const Caso &c : casos)
        EXPECT_EQ(FiltrarDescritivo(c.lista, c.lado, QString::fromUtf8(c.descritivo), c.debito), c.aceita)
            << c.lista.join(u'|').toStdString() << " " << c.descritivo << " " << c.debito;

    EXPECT_EQ(DiariosDaLista({QStringLiteral("3"), QString(), QStringLiteral(" 0"), QStringLiteral("12")}, u'C'),
              (std::vector<int>{3, 12}));
    EXPECT_TRUE(DiariosDaLista({QStringLiteral("0")}, u'F').empty());
    EXPECT_THROW(DiariosDaLista({QStringLiteral("1"), QStringLiteral("Vendas")}, u'C'), ErroRecapitulativo);
}

class RecapitulationTest : public ReportFixture
{
protected:
    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        struct Conta {
            const char *codigo, *nome, *pais, *contrib;
        };
        const Conta contas[] = {
            {"2119901", "Zeferino Lda", "", "0501234567"},
            {"2119902", "Alfa SA", "ES", "B12345678"},
            {"2219901", "Fornecedor Beta", "PT", "509 999 999"},
            {"2219902", "Fornecedor Gama", "", "510000000"},
        };
        for (const Conta &c : contas)
            firma.exec(QStringLiteral("INSERT OR REPLACE INTO PLA_GER (PlaTip, PlaCon, PlaDes, PlaPais, PlaContrib) "
                                      "VALUES ('M', :c, :n, :p, :t)"),
                       {{QStringLiteral("c"), QString::fromLatin1(c.codigo)},
                        {QStringLiteral("n"), QString::fromLatin1(c.nome)},
                        {QStringLiteral("p"), QString::fromLatin1(c.pais)},
                        {QStringLiteral("t"), QString::fromLatin1(c.contrib)}});
        struct Mov {
            const char *conta;
            int mes, diario;
            const char *des;
            bool debito;
            qint64 cents;
        };
        const Mov movs[] = {
            {"2119901", 0, 1, "FT 1", true, 3000000},      // customer invoice, opening
            {"2119901", 5, 2, "RECIBO 1", false, 1000000}, // receipt: negative
            {"2119901", 14, 1, "FT 9", true, 5},           // closing period counts
            {"2119902", 3, 1, "ft 2", true, 100000},
            {"2119902", 3, 7, "FT 3", true, 999999},       // journal not in the list
            {"2119902", 4, 1, "NC 1", false, 50000},       // description not in the list
            {"21199901", 4, 1, "FT 4", true, 777},         // past the range's end
            {"2119990", 4, 1, "FT 5", true, 888},          // in the range, not in the report's chart join
            {"2219901", 2, 3, "COMPRA 1", false, 4000000}, // supplier invoice: positive
            {"2219901", 6, 3, "COMPRA 2", true, 500000},   // debit on "+COMPRA": rejected
            {"2219902", 6, 3, "PAGAMENTO", true, 700000},
            {"2219902", 7, 3, "compra 3", false, 2600000},
        };
        for (const Mov &m : movs)
            firma.exec(
                QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, "
                               "MovValor, MovTipo) VALUES (:c, :m, 1, :d, :n, :des, :deb, :v, '1')"),
                {{QStringLiteral("c"), QString::fromLatin1(m.conta)},
                 {QStringLiteral("m"), m.mes},
                 {QStringLiteral("d"), m.diario},
                 {QStringLiteral("n"), ++nint},
                 {QStringLiteral("des"), QString::fromLatin1(m.des)},
                 {QStringLiteral("deb"), m.debito},
                 {QStringLiteral("v"), m.cents * 100}});
        firma.exec(QStringLiteral("CREATE TABLE TabRecOeP (OP_CliDescritivos TEXT, OP_CliDiariosTodos INTEGER, "
                                  "OP_CliDiarios TEXT, OP_ForDescritivos TEXT, OP_ForDiariosTodos INTEGER, "
                                  "OP_ForDiarios TEXT)"));
        firma.exec(
            QStringLiteral("INSERT INTO TabRecOeP VALUES ('FT\r\nRECIBO', 0, '1\r\n\r\n2', '+COMPRA\r\nPAG', 1, '')"));
        filtros.cliDescritivos = {QStringLiteral("FT"), QStringLiteral("RECIBO")};
        filtros.cliDiarios = {QStringLiteral("1"), QString(), QStringLiteral("2")};
        filtros.forDescritivos = {QStringLiteral("+COMPRA"), QStringLiteral("PAG")};
        filtros.forDiariosTodos = true;
        intervalos.cliIni = QStringLiteral("2119901");
        intervalos.cliFim = QStringLiteral("2119990");
        intervalos.forIni = QStringLiteral("2219901");
        intervalos.forFim = QStringLiteral("2219999");
    }

    std::map<QString, qint64> somas(const std::vector<LinhaRecapitulativo> &linhas)
    {
        std::map<QString, qint64> out;
        for (const LinhaRecapitulativo &l : linhas)
            out[l.conta + u'/' + l.cliFor] += l.valor.raw() / 100;
        return out;
    }

    qint64 nint = 0;
    FiltrosRecapitulativo filtros;
    IntervalosRecapitulativo intervalos;
};

TEST_F(RecapitulationTest, LinesAreSelectedSignedAndFilteredPerSide)
{
    std::map<QString, qint64> esperado = {{QStringLiteral("2119901/C"), 3000000 - 1000000 + 5},
                                          {QStringLiteral("2119902/C"), 100000},
                                          {QStringLiteral("2119990/C"), 888},
                                          {QStringLiteral("2219901/F"), 4000000},
                                          {QStringLiteral("2219902/F"), -700000 + 2600000}};
    EXPECT_EQ(somas(SeleccionarLinhasRecapitulativo(firma, intervalos, filtros)), esperado);

    // Without the customers' range only the suppliers print; an account
    // that lies in both ranges stays a customer.
    IntervalosRecapitulativo r = intervalos;
    r.clientes = false;
    r.forIni = QStringLiteral("2119902");
    const auto soFornecedores = somas(SeleccionarLinhasRecapitulativo(firma, r, filtros));
    EXPECT_EQ(soFornecedores.count(QStringLiteral("2119901/C")), 0u);
    EXPECT_EQ(soFornecedores.at(QStringLiteral("2119902/C")), 100000);
    EXPECT_EQ(soFornecedores.at(QStringLiteral("2219901/F")), 4000000);

    // Empty description lists print nothing; a list of journal 0 rejects the side.
    FiltrosRecapitulativo vazio = filtros;
    vazio.cliDescritivos.clear();
    vazio.forDescritivos.clear();
    EXPECT_TRUE(SeleccionarLinhasRecapitulativo(firma, intervalos, vazio).empty());
    FiltrosRecapitulativo zero = filtros;
    zero.cliDiarios = {QStringLiteral("0")};
    for (const auto &[chave, valor] : somas(SeleccionarLinhasRecapitulativo(firma, intervalos, zero)))
        EXPECT_TRUE(chave.endsWith(u'F')) << chave.toStdString();
}

TEST_F(RecapitulationTest, ThePrintListsEachAccountWithItsTaxNumberAsStoredAndItsYear)
{
    TFormMapaRecapitulativo dialogo;
    ContextoMapa c = ContextoMapaDoPrograma();
    c.ligacao = [this](const QString &) -> db::Database & { return firma; };
    const auto momentos = AnotarMomentosDoProgresso(c);
    dialogo.DefinirContexto(c);
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormMapaRecapitulativo")));
    dialogo.CheckBoxCli->setChecked(false);
    dialogo.show();
    EXPECT_TRUE(dialogo.CheckBoxCli->isChecked());
    EXPECT_EQ(dialogo.Filtros().cliDescritivos, filtros.cliDescritivos);
    EXPECT_EQ(dialogo.Filtros().forDescritivos, filtros.forDescritivos);
    EXPECT_EQ(dialogo.EditCliIni->text(), QStringLiteral("211"));
    EXPECT_EQ(dialogo.SpinEditValor->value(), 25000);
    dialogo.EditCliIni->setText(intervalos.cliIni);
    dialogo.EditCliFim->setText(intervalos.cliFim);
    dialogo.EditForIni->setText(intervalos.forIni);
    dialogo.EditForFim->setText(intervalos.forFim);
    dialogo.SpinEditValor->setValue(1000);

    auto imprimir = [&] {
        QString csv;
        respostas->dialogs.push_back([&](QDialog &) {
            csv = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv));
            return 0;
        });
        dialogo.btnImprimir->click();
        EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
        return csv;
    };
    const QString recap = imprimir();
    // Its query runs under the report query's progress window.
    EXPECT_EQ(*momentos, std::vector<int>{kMomentoDaConsultaMs});
    EXPECT_TRUE(recap.contains(QStringLiteral("Mapa Recapitulativo de Clientes e Fornecedores - 2024")));
    EXPECT_TRUE(recap.contains(QStringLiteral("2119901;Zeferino Lda;PT;0501234567;20000,05"))) << recap.toStdString();
    EXPECT_TRUE(recap.contains(QStringLiteral("2219901;Fornecedor Beta;PT;509 999 999;40000,00")));
    EXPECT_TRUE(recap.contains(QStringLiteral("2219902;Fornecedor Gama;PT;510000000;19000,00")));
    // Below the annual threshold, and not in the chart: not listed.
    EXPECT_FALSE(recap.contains(QStringLiteral("Alfa SA")));
    EXPECT_FALSE(recap.contains(QStringLiteral("2119990")));
    EXPECT_LT(recap.indexOf(QStringLiteral("Clientes")), recap.indexOf(QStringLiteral("Fornecedores")));

    dialogo.RadioGroupTipo->SetItemIndex(1);
    const QString extractos = imprimir();
    EXPECT_TRUE(extractos.contains(QStringLiteral("2119902;Alfa SA;;;;ES;B12345678;"))) << extractos.toStdString();
    EXPECT_TRUE(extractos.contains(QStringLiteral(";5;2;2;RECIBO 1;;;-10000,00")));
    EXPECT_TRUE(extractos.contains(QStringLiteral(";Total da conta;;;;;;20000,05")));
    dialogo.reject();
    EXPECT_EQ(dialogo.RadioGroupTipo->ItemIndex(), 0);
    // The ranges and the threshold stay for the next opening.
    dialogo.show();
    EXPECT_EQ(dialogo.EditCliIni->text(), intervalos.cliIni);
    EXPECT_EQ(dialogo.SpinEditValor->value(), 1000);
    dialogo.reject();
}

// On a company that keeps another chart the dialog proposes the customer
// and supplier accounts of that chart, and says that the map is the
// Portuguese tax authority's before it prints.
TEST_F(RecapitulationTest, OnAnotherChartItProposesThatChartsAccountsAndWarnsBeforePrinting)
{
    TFormMapaRecapitulativo dialogo;
    ContextoMapa c = ContextoMapaDoPrograma();
    c.ligacao = [this](const QString &) -> db::Database & { return firma; };
    dialogo.DefinirContexto(c);
    const auto intervalos = [&] {
        return QStringList{dialogo.EditCliIni->text(), dialogo.EditCliFim->text(), dialogo.EditForIni->text(),
                           dialogo.EditForFim->text()};
    };
    // The file keeps the Portuguese chart in PLA_GER, the others beside it.
    const struct {
        const char *plano;
        std::vector<std::pair<const char *, const char *>> renomear;
        QStringList esperados;
    } casos[] = {
        {"Portugal",
         {},
         {QStringLiteral("211"), QStringLiteral("211999"), QStringLiteral("221"), QStringLiteral("221999")}},
        {"Moçambique",
         {{"PLA_GER", "PLA_GER_PT"}, {"PLA_GER_MZ", "PLA_GER"}},
         {QStringLiteral("411"), QStringLiteral("411999"), QStringLiteral("421"), QStringLiteral("421999")}},
        {"Angola",
         {{"PLA_GER", "PLA_GER_MZ"}, {"PLA_GER_AO", "PLA_GER"}},
         {QStringLiteral("311"), QStringLiteral("311999"), QStringLiteral("321"), QStringLiteral("321999")}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.plano);
        for (const auto &[de, para] : caso.renomear)
            firma.renameTable(QLatin1String(de), QLatin1String(para));
        dialogo.show();
        EXPECT_EQ(intervalos(), caso.esperados);
        dialogo.reject();
    }
    // Ranges the user typed stay for the next opening.
    dialogo.show();
    dialogo.EditCliFim->setText(QStringLiteral("31121999"));
    dialogo.reject();
    dialogo.show();
    EXPECT_EQ(dialogo.EditCliFim->text(), QStringLiteral("31121999"));

    // An Angolan customer and supplier with movements the filters accept.
    const std::pair<const char *, const char *> contas[] = {{"3112101", "Comercial do Lobito"},
                                                            {"3212101", "Fornecedor do Namibe"}};
    for (const auto &[conta, nome] : contas)
        firma.exec(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon, PlaDes, PlaPais, PlaContrib) "
                                  "VALUES ('M', :c, :n, 'AO', '5417000000')"),
                   {{QStringLiteral("c"), QLatin1String(conta)}, {QStringLiteral("n"), QString::fromUtf8(nome)}});
    for (const auto &[conta, des, debito, centimos] :
         {std::tuple{"3112101", "FT 31", true, 4500000}, std::tuple{"3112101", "RECIBO 31", false, 1200000},
          std::tuple{"3212101", "COMPRA 32", false, 3100000}})
        firma.exec(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDeb, "
                                  "MovValor, MovTipo) VALUES (:c, 6, 1, 1, :n, :des, :deb, :v, '1')"),
                   {{QStringLiteral("c"), QLatin1String(conta)},
                    {QStringLiteral("n"), ++nint},
                    {QStringLiteral("des"), QLatin1String(des)},
                    {QStringLiteral("deb"), debito},
                    {QStringLiteral("v"), qint64(centimos) * 100}});
    const QString aviso = QStringLiteral(
        "O Mapa Recapitulativo (Anexos O e P da IES) é um formulário da Autoridade Tributária e Aduaneira portuguesa "
        "e não se aplica a esta firma, que tem o plano de contas de Angola.\r\n\r\nDeseja continuar mesmo assim ?");
    for (const bool confirmar : {false, true}) {
        SCOPED_TRACE(confirmar);
        respostas->clear();
        respostas->dialogs.clear();
        respostas->answers.push_back(confirmar ? ui::ModalResult::Yes : ui::ModalResult::No);
        QString csv;
        respostas->dialogs.push_back([&](QDialog &) {
            csv = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Csv));
            return 0;
        });
        dialogo.btnImprimir->click();
        ASSERT_EQ(respostas->messages.size(), 1u);
        EXPECT_EQ(respostas->messages[0].text, aviso);
        EXPECT_EQ(respostas->messages[0].defaultButton, ui::Button::No);
        EXPECT_EQ(respostas->shownDialogs.size(), confirmar ? 1u : 0u);
        if (!confirmar)
            continue;
        EXPECT_TRUE(csv.contains(QStringLiteral("3112101;Comercial do Lobito;AO;5417000000;33000,00")))
            << csv.toStdString();
        EXPECT_TRUE(csv.contains(QStringLiteral("3212101;Fornecedor do Namibe;AO;5417000000;31000,00")));
    }
    dialogo.reject();
}

TEST_F(RecapitulationTest, AJournalListWithAWordStopsThePrintWithAMessage)
{
    firma.exec(QStringLiteral("UPDATE TabRecOeP SET OP_CliDiarios = '1\r\nVendas'"));
    TFormMapaRecapitulativo dialogo;
    ContextoMapa c = ContextoMapaDoPrograma();
    c.ligacao = [this](const QString &) -> db::Database & { return firma; };
    dialogo.DefinirContexto(c);
    dialogo.show();
    dialogo.btnImprimir->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_TRUE(respostas->lastMessage().contains(QStringLiteral("\"Vendas\"")))
        << respostas->lastMessage().toStdString();
    EXPECT_TRUE(respostas->shownDialogs.empty());
    dialogo.reject();
}

} // namespace
