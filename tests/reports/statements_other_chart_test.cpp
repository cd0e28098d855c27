// Statements of a company that keeps another chart than the one their
// definition table was written for, and the annual declaration's annexes on
// a company that does not keep the Portuguese chart: the user is told, and
// the print goes on only when confirmed.
#include "statements_fixture.h"

#include "reports/statements/form_mapa_bal_a04.h"
#include "reports/statements/form_mapa_bal_con.h"
#include "reports/statements/form_mapa_dem_a03.h"
#include "reports/statements/form_mapa_dem_fun.h"
#include "reports/statements/form_mapa_dem_i05.h"
#include "reports/statements/form_mapa_dem_nat.h"
#include "reports/statements/form_mapa_fluxos.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace
{

// Builds pairings of a company's chart of accounts with the chart that the common file's statement
// tables were written for, then prints statement dialogs against them. Each print is driven by one
// scripted answer, and comes back as the messages shown and whether a preview opened. Those two
// results are compared with the exact Portuguese warning, or with none. The company's chart is
// whichever table holds the name PLA_GER, so the cases switch charts by renaming tables. These
// values pick which rename is done, Portugal being the template left as copied.
enum class Plano { Portugal, Angola, Mocambique };

class StatementsOtherChartTest : public StatementsTest
{
protected:
    // The company's file made to keep the Mozambican chart in PLA_GER.
    void paraMocambique()
    {
        // The Portuguese chart has to give up the name PLA_GER before the Mozambican one can take
        // it. The rename works once per copied file, since PLA_GER_MZ is gone afterwards.
        firma.renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
        firma.renameTable(QStringLiteral("PLA_GER_MZ"), QStringLiteral("PLA_GER"));
    }

    // A fresh company-year on the chart `plano`, and a fresh common file
    // whose statement tables are the shipped Portuguese ones or, when
    // `tabelasDeAngola`, the Angolan ones.
    void preparar(Plano plano, bool tabelasDeAngola)
    {
        // The Portuguese common template serves twice: as the source of the fresh copy, and as the
        // file the Angolan tables are taken from.
        const QString modeloComum = pasta.filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs"));
        const QString ficheiroComum = pasta.filePath(QStringLiteral("UserDB/SNC_DbFirmas.abs"));
        // Both databases are closed and the engine dropped before their files are deleted and
        // replaced. No new engine is made here, so a case that posts documents after this call
        // would need its own; the present ones only print.
        firma.close();
        comum.close();
        engine.reset();
        for (const auto &[modelo, ficheiro] :
             {std::pair{pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma000.abs")), ficheiroFirma},
              std::pair{modeloComum, ficheiroComum}}) {
            // QFile::copy refuses to overwrite, so the old file must go first. The copy also
            // inherits the template's permissions, hence the owner's read and write set on it
            // before it is opened.
            ASSERT_TRUE(QFile::remove(ficheiro));
            ASSERT_TRUE(QFile::copy(modelo, ficheiro));
            QFile(ficheiro).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        firma.open(ficheiroFirma);
        comum.open(ficheiroComum);
        if (plano == Plano::Angola)
            paraAngola(firma);
        else if (plano == Plano::Mocambique)
            paraMocambique();
        if (tabelasDeAngola) {
            // All three choices are on, so three tables must be replaced. The income statement by
            // function is not among them and stays Portuguese.
            ASSERT_EQ(CopiarTabelasAngola(comum, modeloComum, {true, true, true}), 3);
        }
    }

    // Prints from `dialogo` answering `resposta` to whatever is asked: the
    // messages shown, and whether the preview opened.
    std::pair<QStringList, bool> imprimir(TFormMapaDemonstracao &dialogo, ui::ModalResult resposta)
    {
        // Messages, dialog handlers and answers left by an earlier print are dropped, because a
        // print that asks nothing leaves its queued answer unused.
        respostas->clear();
        respostas->dialogs.clear();
        respostas->answers.clear();
        respostas->answers.push_back(resposta);
        // Answers the preview with 0, the value of QDialog::Rejected.
        respostas->dialogs.push_back([](QDialog &) { return 0; });
        dialogo.DefinirFontes(fontes());
        dialogo.show();
        dialogo.btnImprimir->click();
        dialogo.reject();
        QStringList textos;
        for (const auto &m : respostas->messages) {
            textos << m.text;
            // No must be the default button, so that pressing Enter on the warning does not print.
            EXPECT_EQ(m.defaultButton, ui::Button::No) << m.text.toStdString();
        }
        return {textos, !respostas->shownDialogs.empty()};
    }
};

// The table's chart comes before the company's, and `tabela` carries its own contraction: "do
// Balanço", "Angola", "Portugal" gives "A tabela do Balanço é a do plano de contas de Angola e
// esta firma tem o plano de contas de Portugal". The tests compare the whole text, line breaks
// included.
QString avisoTabela(const char *tabela, const char *daTabela, const char *daFirma)
{
    return QStringLiteral("A tabela ") + QString::fromUtf8(tabela) + QStringLiteral(" é a do plano de contas de ") +
           QString::fromUtf8(daTabela) + QStringLiteral(" e esta firma tem o plano de contas de ") +
           QString::fromUtf8(daFirma) +
           QStringLiteral(": o mapa sairia com as rubricas e as contas desse plano.\r\n\r\n"
                          "Deseja continuar mesmo assim ?");
}

QString avisoFormulario(const char *formulario, const char *daFirma)
{
    return QString::fromUtf8(formulario) +
           QStringLiteral(" é um formulário da Autoridade Tributária e Aduaneira portuguesa e não se aplica a esta "
                          "firma, que tem o plano de contas de ") +
           QString::fromUtf8(daFirma) + QStringLiteral(".\r\n\r\nDeseja continuar mesmo assim ?");
}

} // namespace

TEST_F(StatementsOtherChartTest, AStatementOfAnotherChartsTableIsToldAndPrintsOnlyWhenConfirmed)
{
    using Criar = std::function<std::unique_ptr<TFormMapaDemonstracao>()>;
    const Criar balanco = [] { return std::make_unique<TFormMapaBalCon>(); };
    const Criar naturezas = [] { return std::make_unique<TFormMapaDemNat>(); };
    const Criar fluxos = [] { return std::make_unique<TFormMapaFluxos>(); };
    const Criar funcoes = [] { return std::make_unique<TFormMapaDemFun>(); };
    // The dialog is kept as a factory, since each case needs a new one for each answer.
    const struct {
        const char *caso;
        Plano firma;
        bool tabelasDeAngola; // the office copied the Angola tables
        Criar dialogo;
        QString aviso; // none: it prints without asking
    } casos[] = {
        {"Portuguese tables on a Portuguese company", Plano::Portugal, false, fluxos, {}},
        {"Angolan balance sheet on a Portuguese company", Plano::Portugal, true, balanco,
         avisoTabela("do Balanço", "Angola", "Portugal")},
        {"Angolan income statement on a Portuguese company", Plano::Portugal, true, naturezas,
         avisoTabela("da Demonstração de Resultados por Natureza", "Angola", "Portugal")},
        {"Angolan cash flows on a Portuguese company", Plano::Portugal, true, fluxos,
         avisoTabela("da Demonstração de Fluxos de Caixa", "Angola", "Portugal")},
        {"Portuguese cash flows on a Mozambican company", Plano::Mocambique, false, fluxos,
         avisoTabela("da Demonstração de Fluxos de Caixa", "Portugal", "Moçambique")},
        {"Angolan balance sheet on a Mozambican company", Plano::Mocambique, true, balanco,
         avisoTabela("do Balanço", "Angola", "Moçambique")},
        // No Angolan income statement by function exists to be offered.
        {"the income statement by function on an Angolan company", Plano::Angola, true, funcoes,
         avisoTabela("da Demonstração de Resultados por Funções", "Portugal", "Angola")},
        {"Angolan cash flows on an Angolan company", Plano::Angola, true, fluxos, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        preparar(c.firma, c.tabelasDeAngola);
        // A failed ASSERT inside preparar only returns from preparar, so the test has to stop
        // itself here.
        ASSERT_FALSE(HasFatalFailure());
        for (const bool confirmar : {false, true}) {
            SCOPED_TRACE(confirmar ? "confirmed" : "declined");
            // Scoped to one answer, the dialog is destroyed before the next preparar closes the
            // databases that its sources point to.
            const auto dialogo = c.dialogo();
            const auto [mensagens, impresso] =
                imprimir(*dialogo, confirmar ? ui::ModalResult::Yes : ui::ModalResult::No);
            EXPECT_EQ(mensagens, c.aviso.isEmpty() ? QStringList() : QStringList{c.aviso});
            // Where no warning is expected, the preview must open even with No queued; otherwise
            // it opens only on Yes.
            EXPECT_EQ(impresso, confirmar || c.aviso.isEmpty());
        }
    }

    // A table the office wrote for its own chart (no row named as in
    // either shipped table) is not taken for another chart's.
    preparar(Plano::Mocambique, false);
    // Every row gets a neutral name, such as "Linha 10" for order 10. With the shipped names this
    // same pairing warns, as the Mozambican cash flow case above shows, so silence here comes from
    // the names alone.
    comum.exec(QStringLiteral("UPDATE TabFluxos SET FC_Descritivo = 'Linha ' || FC_Ordem"));
    TFormMapaFluxos proprio;
    // No is queued so that an unexpected warning would also keep the preview from opening.
    const auto [mensagens, impresso] = imprimir(proprio, ui::ModalResult::No);
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(impresso);
}

TEST_F(StatementsOtherChartTest, TheDeclarationsAnnexesAreToldPortugueseFormsOnAnotherChart)
{
    const struct {
        const char *formulario;
        std::function<std::unique_ptr<TFormMapaDemonstracao>()> criar;
    } casos[] = {
        {"O Balanço do Anexo A da IES", [] { return std::make_unique<TFormMapaBalA04>(); }},
        {"A Demonstração de Resultados do Anexo A da IES", [] { return std::make_unique<TFormMapaDemA03>(); }},
        {"O Quadro 05 do Anexo I da IES", [] { return std::make_unique<TFormMapaDemI05>(); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.formulario);
        // On the Portuguese chart nothing is asked.
        auto dialogo = c.criar();
        auto [mensagens, impresso] = imprimir(*dialogo, ui::ModalResult::No);
        EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(impresso);
    }
    // The chart is switched once, between the two loops, because the rename is not undone and the
    // first loop needs the company as SetUp left it.
    paraMocambique();
    for (const auto &c : casos) {
        SCOPED_TRACE(c.formulario);
        for (const bool confirmar : {false, true}) {
            auto dialogo = c.criar();
            const auto [mensagens, impresso] =
                imprimir(*dialogo, confirmar ? ui::ModalResult::Yes : ui::ModalResult::No);
            // Exactly one message is expected: the form's warning stands alone, with no second one
            // about the table's chart, although the common file still holds the Portuguese tables.
            EXPECT_EQ(mensagens, QStringList{avisoFormulario(c.formulario, "Moçambique")});
            EXPECT_EQ(impresso, confirmar);
        }
    }
}
