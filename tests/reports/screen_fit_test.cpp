// Every window the program opens fits a 1024 x 768 screen, and shows its
// captions whole.
#include "core/app_module/tapp.h"
#include "core/companies/form_firma_nova.h"
#include "core/companies/frame_firmas.h"
#include "core/database/funcs_snc.h"
#include "core/database_test_fixture.h"
#include "core/dialogs/form_a_calcular.h"
#include "core/dialogs/form_a_processar.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/dialogs/form_aviso_red.h"
#include "core/dialogs/form_mapas_margens_lib.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/users/form_tab_users.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "ledger/charts/form_plano_inserir.h"
#include "ledger/charts/frame_planos.h"
#include "ledger/entry/form_lancamentos_apagar.h"
#include "ledger/entry/form_lancamentos_emendar.h"
#include "ledger/entry/form_lancamentos_filtrar.h"
#include "ledger/entry/form_lancamentos_opcoes.h"
#include "ledger/entry/form_lancamentos_sem_contrib.h"
#include "ledger/entry/form_tab_paises.h"
#include "ledger/entry/frame_lancamentos.h"
#include "platform/report/report.h"
#include "platform/report/report_preview.h"
#include "reports/dialogs/form_mapa_balancetes.h"
#include "reports/dialogs/form_mapa_diarios.h"
#include "reports/dialogs/form_mapa_exploracao.h"
#include "reports/dialogs/form_mapa_extractos.h"
#include "reports/dialogs/form_mapa_planos.h"
#include "reports/dialogs/form_mapa_recapitulativo.h"
#include "reports/dialogs/form_planos_saldos_evo.h"
#include "reports/tables/frame_tabelas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>

namespace
{

// Room a window has on a 1024 x 768 screen below its title bar and beside
// a desktop panel.
const QSize kEcra(1024, 728);

class ScreenFit : public DatabaseModuleTest
{
protected:
    void SetUp() override
    {
        DatabaseModuleTest::SetUp();
        // The desktop's usual font, a point above the offscreen default.
        letraAnterior = QApplication::font();
        QFont letra = letraAnterior;
        letra.setPointSize(10);
        QApplication::setFont(letra);
        ASSERT_TRUE(OpenComunTables());
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), program.path());
        app = std::make_unique<TAPP>();
        form = std::make_unique<TForm1>();
    }
    void TearDown() override
    {
        form.reset();
        app.reset();
        id.reset();
        QApplication::setFont(letraAnterior);
        DatabaseModuleTest::TearDown();
    }

    // Shown at the size it opens with: within the screen, and every
    // caption of its radio items and check boxes whole.
    static void esperarQueCabe(QWidget &janela)
    {
        SCOPED_TRACE(janela.metaObject()->className());
        janela.show();
        QApplication::sendPostedEvents();
        EXPECT_LE(janela.width(), kEcra.width());
        EXPECT_LE(janela.height(), kEcra.height());
        EXPECT_LE(janela.minimumSizeHint().height(), kEcra.height());
        for (QAbstractButton *b : janela.findChildren<QAbstractButton *>()) {
            if (!b->isVisible() || b->text().isEmpty() || (!qobject_cast<QRadioButton *>(b) && !b->isCheckable()))
                continue;
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        janela.hide();
    }

    QFont letraAnterior;
    std::unique_ptr<TID> id;
    std::unique_ptr<TAPP> app;
    std::unique_ptr<TForm1> form;
};

TEST_F(ScreenFit, EveryDialogOpensWithinTheScreen)
{
    TFormMapasMargensLIB margens;
    TFormLancamentosSemContrib semContrib;
    TFormPlanoAnaInserir ana;
    TFormPlanoCusInserir cus;
    TFormPlanoGerInserir ger;
    TFormLancamentosEmendar emendar;
    TFormLancamentosApagar apagar;
    TFormLancamentosSelConta selConta;
    TFormTabPaises paises;
    TFormLancamentosOpcoes opcoes;
    TFormLancamentosFiltrar filtrar;
    TFormACalcular calcular;
    TFormAProcessar processar;
    TFormAvisoRed aviso;
    TFormApagarItem apagarItem;
    TFormApagarItemSeguro apagarSeguro;
    TFormMapaBalancetes balancetes;
    TFormMapaExtractos extractos;
    TFormMapaDiarios diarios;
    TFormMapaExploracao exploracao;
    TFormMapaPlanos planos;
    TFormMapaRecapitulativo recapitulativo;
    TFormPlanosSaldosEvo saldosEvo;
    TFormTabUsers utilizadores;
    for (QWidget *w : std::initializer_list<QWidget *>{
             &margens,    &semContrib, &ana,     &cus,        &ger,       &emendar,        &apagar,     &selConta,
             &paises,     &opcoes,     &filtrar, &calcular,   &processar, &aviso,          &apagarItem, &apagarSeguro,
             &balancetes, &extractos,  &diarios, &exploracao, &planos,    &recapitulativo, &saldosEvo,  &utilizadores})
        esperarQueCabe(*w);

    // The new-company dialog grows when the year is accepted.
    TFormFirmaNova nova;
    nova.show();
    nova.NxPanelDetalhes->setVisible(true);
    nova.adjustSize();
    esperarQueCabe(nova);

    // The preview of a report of full pages.
    report::Report mapa;
    ASSERT_TRUE(mapa.loadFromText(QStringLiteral(R"(<report name="Teste">
  <page name="Page1" size="A4" orientation="portrait" left="10" top="10" right="10" bottom="10"/>
</report>)"),
                                  QStringLiteral("teste.fr3")));
    ASSERT_TRUE(mapa.prepare()) << mapa.errorText().toStdString();
    report::ReportPreview previsao(mapa, form.get());
    esperarQueCabe(previsao);
}

TEST_F(ScreenFit, TheMainWindowAndItsSideBarCaptionsFit)
{
    EXPECT_LE(form->minimumSize().width(), kEcra.width());
    EXPECT_LE(form->minimumSize().height(), kEcra.height());
    form->MAIN_DockPanel->setVisible(true);
    form->show();
    form->resize(kEcra);
    QApplication::sendPostedEvents();
    ASSERT_NE(form->layout(), nullptr);
    EXPECT_LE(form->layout()->totalMinimumSize().width(), kEcra.width());
    for (int pagina = 0; pagina < form->MAIN_Notebook->count(); ++pagina) {
        SCOPED_TRACE(pagina);
        form->MAIN_Notebook->setCurrentIndex(pagina);
        QApplication::sendPostedEvents();
        auto *area = qobject_cast<QScrollArea *>(form->MAIN_Notebook->widget(pagina));
        ASSERT_NE(area, nullptr);
        for (QRadioButton *b : area->findChildren<QRadioButton *>()) {
            // Whole, and inside the side bar.
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
            EXPECT_LE(b->mapTo(area->viewport(), QPoint(b->width(), 0)).x(), area->viewport()->width())
                << b->text().toStdString();
        }
    }
}

} // namespace

namespace
{

// The tab icons of the four main frames show for every skin but
// "Default".
TEST_F(ScreenFit, TheFramesTabIconsFollowTheSkin)
{
    form.reset();
    RegistarFrameFirmas();
    RegistarFramePlanos();
    RegistarFrameLancamentos();
    RegistarFrameTabelas();
    form = std::make_unique<TForm1>();
    const QStringList icones = {
        QStringLiteral("SpLabelFrameFirmasTabIcon"), QStringLiteral("SpLabelFrameLancamentosTabIcon"),
        QStringLiteral("SpLabelFramePlanosTabIcon"), QStringLiteral("SpLabelFrameTabelasTabIcon")};
    QStringList temas;
    for (const int tema : {0, 4, 5, 6, 8, 9, 10, 11, 12, 13, 99}) {
        form->AplicarTema(tema);
        temas << ID->NomeTema;
        SCOPED_TRACE(ID->NomeTema.toStdString());
        for (const QString &nome : icones) {
            auto *icone = form->findChild<QLabel *>(nome);
            ASSERT_NE(icone, nullptr) << nome.toStdString();
            EXPECT_EQ(icone->isHidden(), ID->NomeTema == QLatin1String("Default")) << nome.toStdString();
        }
    }
    // Both kinds were seen.
    EXPECT_TRUE(temas.contains(QStringLiteral("Default"))) << temas.join(QLatin1Char(',')).toStdString();
    EXPECT_LT(temas.count(QStringLiteral("Default")), temas.size());
    form.reset();
    for (const int pagina : {TForm1::TAB_FIRMAS, TForm1::TAB_PLANOS, TForm1::TAB_LANCAMENTOS, TForm1::TAB_TABELAS})
        RegistarFrame(pagina, {});
}

} // namespace
