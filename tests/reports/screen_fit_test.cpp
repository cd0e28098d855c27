// Every window the program opens fits a 1024 x 768 screen, the main window
// with its pages a 1366 x 768 one, and every text they show (labels,
// buttons, group titles, grid headers, row numbers) reads whole.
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
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "core/support/acesso_remoto.h"
#include "core/users/form_tab_users.h"
#include "ledger/banks/frame_bancos.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "ledger/charts/form_plano_inserir.h"
#include "ledger/charts/frame_planos.h"
#include "ledger/charts/grelha_plano.h"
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
#include "reports/tables/grelha_tabela.h"
#include "reports/tables/pagina_definicao.h"
#include "support/scope_exit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>
#include <functional>

namespace
{

// Room a window has on a 1024 x 768 screen below its title bar and beside
// a desktop panel.
const QSize kEcra(1024, 728);
// The same on the 1366 x 768 screen of a small laptop.
const QSize kEcraPortatil(1366, 728);

// The width a text needs in a font, its widest line, the mnemonic "&" aside.
int larguraTexto(const QFontMetrics &fm, QString texto)
{
    texto.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    texto.remove(QLatin1Char('&'));
    texto.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    int largura = 0;
    for (const QString &linha : texto.split(QLatin1Char('\n')))
        largura = std::max(largura, fm.horizontalAdvance(linha));
    return largura;
}

// The font a header paints a section's title in: the model's, else the
// header's, made bold by the style while the section is highlighted (a
// column crossed by the selected row), as it is most of the time.
QFont letraDoTitulo(const QHeaderView &h, int seccao)
{
    const QVariant daLinha = h.model()->headerData(seccao, h.orientation(), Qt::FontRole);
    QFont letra = daLinha.canConvert<QFont>() ? daLinha.value<QFont>().resolve(h.font()) : h.font();
    if (h.highlightSections())
        letra.setBold(true);
    return letra;
}

// What of a window cuts its text, as "kind «text»": the labels, buttons
// and group titles narrower than their text, the grid header sections
// narrower than their title and the row-number columns narrower than the
// last row's number. Only what is shown counts.
QStringList textosCortados(QWidget &janela)
{
    QStringList cortados;
    const auto visivel = [&janela](QWidget *w) { return w->isVisibleTo(&janela) && w->window() == &janela; };
    // The width shown: a widget wider than the parts of its parents that
    // show (a side bar narrower than its items) is cut as well. Inside a
    // scroll area that scrolls sideways the whole width can be reached.
    const auto mostrada = [](QWidget *w) {
        int largura = w->width();
        for (QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(p);
                area && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
                break;
            const QRect noPai(w->mapTo(p, QPoint(0, 0)), w->size());
            largura = std::min(largura, noPai.intersected(p->rect()).width());
        }
        return largura;
    };
    for (QLabel *l : janela.findChildren<QLabel *>()) {
        if (!visivel(l) || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
            continue;
        int precisa = 0;
        if (Qt::mightBeRichText(l->text()) && l->textFormat() != Qt::PlainText) {
            QTextDocument documento;
            documento.setDefaultFont(l->font());
            documento.setHtml(l->text());
            documento.setDocumentMargin(0);
            precisa = int(std::ceil(documento.idealWidth()));
        } else {
            precisa = larguraTexto(l->fontMetrics(), l->text());
        }
        const int largura = mostrada(l) - (l->width() - l->contentsRect().width()) - 2 * l->margin() + 1;
        if (largura < precisa)
            cortados << QStringLiteral("etiqueta «%1» (%2 < %3)").arg(l->text()).arg(largura).arg(precisa);
    }
    for (QAbstractButton *b : janela.findChildren<QAbstractButton *>()) {
        if (!visivel(b) || b->text().isEmpty())
            continue;
        int extra = 8;
        if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b))
            extra = b->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, b) +
                    b->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, b);
        if (!b->icon().isNull())
            extra += b->iconSize().width() + 4;
        const int precisa = larguraTexto(b->fontMetrics(), b->text()) + extra;
        if (mostrada(b) < precisa)
            cortados << QStringLiteral("botão «%1» (%2 < %3)").arg(b->text()).arg(mostrada(b)).arg(precisa);
    }
    for (QGroupBox *g : janela.findChildren<QGroupBox *>()) {
        if (!visivel(g) || g->title().isEmpty())
            continue;
        const int precisa = larguraTexto(g->fontMetrics(), g->title()) + (g->isCheckable() ? 24 : 8);
        if (mostrada(g) < precisa)
            cortados << QStringLiteral("grupo «%1» (%2 < %3)").arg(g->title()).arg(mostrada(g)).arg(precisa);
    }
    for (QHeaderView *h : janela.findChildren<QHeaderView *>()) {
        if (!visivel(h) || !h->model())
            continue;
        const int margem = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        if (h->orientation() == Qt::Horizontal) {
            for (int i = 0; i < h->count(); ++i) {
                if (h->isSectionHidden(i))
                    continue;
                const QString titulo = h->model()->headerData(i, Qt::Horizontal).toString();
                const int precisa = larguraTexto(QFontMetrics(letraDoTitulo(*h, i)), titulo) + margem;
                if (!titulo.isEmpty() && h->sectionSize(i) < precisa)
                    cortados << QStringLiteral("coluna «%1» (%2 < %3)").arg(titulo).arg(h->sectionSize(i)).arg(precisa);
            }
        } else if (h->count() > 0) {
            const QString ultima = h->model()->headerData(h->count() - 1, Qt::Vertical).toString();
            const int precisa = larguraTexto(QFontMetrics(letraDoTitulo(*h, h->count() - 1)), ultima) + margem;
            if (!ultima.isEmpty() && h->width() < precisa)
                cortados << QStringLiteral("número da linha «%1» (%2 < %3)").arg(ultima).arg(h->width()).arg(precisa);
        }
    }
    return cortados;
}

void esperarSemCortes(QWidget &janela)
{
    const QStringList cortados = textosCortados(janela);
    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QStringLiteral("\n")).toStdString();
}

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
        // Logged in: the window answers its options.
        RegistarSessao(*id, SessaoUtilizador{1, QStringLiteral("NORMAL"), false, false});
    }
    void TearDown() override
    {
        form.reset();
        for (const int pagina : paginasRegistadas)
            RegistarFrame(pagina, {});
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
        esperarSemCortes(janela);
        janela.hide();
    }

    // The main window made again with the frame of `pagina`, registered
    // by `registar` for the test, shown on that page on a laptop screen.
    void mostrarNoPortatil(int pagina, void (*registar)())
    {
        form.reset();
        registar();
        paginasRegistadas.push_back(pagina);
        form = std::make_unique<TForm1>();
        ASSERT_TRUE(OpenFirmaTables(false));
        form->MAIN_DockPanel->setVisible(true);
        form->show();
        form->resize(kEcraPortatil);
        form->MostrarPagina(pagina);
        QApplication::sendPostedEvents();
    }

    std::vector<int> paginasRegistadas;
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

    // The red warning with its three titles as the program fills them.
    aviso.LabelTitle1->setText(QStringLiteral("ANO JÁ EXISTENTE"));
    aviso.LabelTitle3->setText(QStringLiteral("Reservado ao Supervisor do sistema"));
    aviso.AdicionarLinha(QStringLiteral("<b>O ano 2025 desta firma já está aberto</b>."));
    esperarQueCabe(aviso);
    // The remote support, with the program to be downloaded.
    TAcessoRemoto remoto;
    esperarQueCabe(remoto);

    // The new-company dialog grows when the year is accepted, and its
    // fields show what is typed: a nine-digit tax number reads whole.
    TFormFirmaNova nova;
    nova.show();
    nova.NxPanelDetalhes->setVisible(true);
    QApplication::sendPostedEvents();
    // However small the dialog is let to be.
    nova.resize(nova.minimumSizeHint());
    QApplication::sendPostedEvents();
    for (QLineEdit *campo : nova.NxPanelDetalhes->findChildren<QLineEdit *>()) {
        const int digitos = std::min(campo->maxLength(), 9);
        EXPECT_GE(campo->width(), campo->fontMetrics().horizontalAdvance(QString(digitos, QLatin1Char('0'))) + 8)
            << campo->objectName().toStdString();
    }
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

TEST_F(ScreenFit, EveryPageOfTheMainWindowShowsItsTextsWholeOnALaptopScreen)
{
    form.reset();
    RegistarFrameFirmas();
    RegistarFramePlanos();
    RegistarFrameLancamentos();
    RegistarFrameTabelas();
    RegistarFrameBancos();
    const ScopeExit retirar([] {
        for (const int pagina :
             {TForm1::TAB_FIRMAS, TForm1::TAB_PLANOS, TForm1::TAB_LANCAMENTOS, TForm1::TAB_TABELAS, TForm1::TAB_BANCOS})
            RegistarFrame(pagina, {});
    });
    form = std::make_unique<TForm1>();
    ASSERT_TRUE(OpenFirmaTables(false));
    form->MAIN_DockPanel->setVisible(true);
    form->show();
    form->resize(kEcraPortatil);
    // Every tab of a page, and every tab of the tabs it holds.
    const std::function<void(QTabWidget *)> percorrer = [&](QTabWidget *abas) {
        for (int aba = 0; aba < abas->count(); ++aba) {
            if (!abas->isTabEnabled(aba))
                continue;
            SCOPED_TRACE(abas->tabText(aba).toStdString());
            abas->setCurrentIndex(aba);
            QApplication::sendPostedEvents();
            esperarSemCortes(*form);
            for (QTabWidget *dentro : abas->widget(aba)->findChildren<QTabWidget *>())
                if (dentro->parentWidget() && dentro->isVisibleTo(form.get()))
                    percorrer(dentro);
        }
    };
    for (const int pagina : {TForm1::TAB_LOGIN, TForm1::TAB_FIRMAS, TForm1::TAB_LANCAMENTOS, TForm1::TAB_PLANOS,
                             TForm1::TAB_TABELAS, TForm1::TAB_BANCOS}) {
        SCOPED_TRACE(pagina);
        form->MostrarPagina(pagina);
        form->MAIN_DockPanel->setVisible(true);
        QApplication::sendPostedEvents();
        esperarSemCortes(*form);
        QWidget *conteudo = form->MAIN_PAGE->currentWidget();
        for (QTabWidget *abas : conteudo->findChildren<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly))
            percorrer(abas);
        for (QWidget *filho : conteudo->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            for (QTabWidget *abas : filho->findChildren<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly))
                percorrer(abas);
    }
    // The chart of accounts with its totals in place of the analytic and
    // cost-centre columns.
    form->MostrarPagina(TForm1::TAB_PLANOS);
    FramePlanos->TabControlPlanos->setCurrentIndex(1);
    FramePlanos->CheckBoxMostrarValoresGeral->click();
    QApplication::sendPostedEvents();
    ASSERT_TRUE(FramePlanos->DBGridEhTabPlaGer->isColumnVisible(QStringLiteral("TotalDebitos")));
    esperarSemCortes(*form);
    FramePlanos->CheckBoxMostrarValoresGeral->click();

    // Each definition table shows enough of its list to work in, its
    // details shown as the page opens.
    form->ExecutarOpcao(2004);
    for (PaginaDefinicao *p : FrameTabelas->PaginasDefinicao) {
        SCOPED_TRACE(p->definicao().nome.toStdString());
        for (QWidget *w = p; w && w != form.get(); w = w->parentWidget())
            if (auto *abas =
                    qobject_cast<QTabWidget *>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                abas->setCurrentWidget(w);
        QApplication::sendPostedEvents();
        ASSERT_TRUE(p->isVisible());
        QTableView *lista = p->Grelha->grelha();
        const int linhas = lista->viewport()->height() / lista->verticalHeader()->defaultSectionSize();
        EXPECT_GE(linhas, 8) << lista->viewport()->height();
        EXPECT_TRUE(p->CheckBoxDetalhes->isEnabled());
    }

    // Every page of the side bar.
    for (int grupo = 0; grupo < form->MAIN_Notebook->count(); ++grupo) {
        SCOPED_TRACE(grupo);
        form->MAIN_Notebook->setCurrentIndex(grupo);
        QApplication::sendPostedEvents();
        esperarSemCortes(*form);
    }
    form.reset();
}

// The journal maximised on a laptop screen and at the size the window
// opens with when not maximised: every entry field and its caption as wide
// as it asks, the day with its month and year whole, and on the laptop
// screen the grid's columns side by side with no sideways scrolling, the
// description taking the room the others leave.
TEST_F(ScreenFit, TheJournalShowsItsEntryFieldsAndItsGridWhole)
{
    form.reset();
    RegistarFrameLancamentos();
    const ScopeExit retirar([] { RegistarFrame(TForm1::TAB_LANCAMENTOS, {}); });
    form = std::make_unique<TForm1>();
    const QSize restaurada = form->size();
    ASSERT_TRUE(OpenFirmaTables(false));
    form->MAIN_DockPanel->setVisible(true);
    form->show();
    form->MostrarPagina(TForm1::TAB_LANCAMENTOS);
    ASSERT_NE(FrameLancamentos, nullptr);
    FrameLancamentos->TabControlLancamentos->setCurrentIndex(1);
    FrameLancamentos->LabelDataLanca->setText(QStringLiteral("/12/2024"));
    QTableView *grelha = FrameLancamentos->DBGridEhLancamentos;
    for (const QSize tamanho : {kEcraPortatil, restaurada}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(tamanho.width()).arg(tamanho.height()).toStdString());
        form->resize(tamanho);
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QWidget *linha = FrameLancamentos->LabelDataLanca->parentWidget()->parentWidget();
        for (QWidget *w : linha->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (w->isVisible()) {
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            }
        }
        EXPECT_GE(FrameLancamentos->LabelDataLanca->width(), FrameLancamentos->LabelDataLanca->sizeHint().width());
        esperarSemCortes(*form);
    }

    form->resize(kEcraPortatil);
    QApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(grelha->horizontalScrollBar()->maximum(), 0);
    int outras = 0;
    int descricao = -1;
    for (int c = 0; c < grelha->model()->columnCount(); ++c) {
        if (grelha->model()->headerData(c, Qt::Horizontal).toString() == QStringLiteral("Descrição"))
            descricao = c;
        else if (!grelha->isColumnHidden(c))
            outras += grelha->columnWidth(c);
    }
    ASSERT_GE(descricao, 0);
    EXPECT_EQ(grelha->columnWidth(descricao), grelha->viewport()->width() - outras);
    form.reset();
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
    const ScopeExit retirar([] {
        for (const int pagina : {TForm1::TAB_FIRMAS, TForm1::TAB_PLANOS, TForm1::TAB_LANCAMENTOS, TForm1::TAB_TABELAS})
            RegistarFrame(pagina, {});
    });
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
}

} // namespace

namespace
{

// The general chart as it first opens: "Mostrar valores..." shows the
// totals in place of the analytic and cost-centre columns, their titles
// whole at once, and again after they were hidden.
TEST_F(ScreenFit, TheChartsTotalsShowTheirTitlesWholeWhenFirstShown)
{
    ASSERT_NO_FATAL_FAILURE(mostrarNoPortatil(TForm1::TAB_PLANOS, RegistarFramePlanos));
    FramePlanos->TabControlPlanos->setCurrentIndex(1);
    QApplication::sendPostedEvents();
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        FramePlanos->CheckBoxMostrarValoresGeral->click();
        QApplication::sendPostedEvents();
        ASSERT_TRUE(FramePlanos->DBGridEhTabPlaGer->isColumnVisible(QStringLiteral("TotalDebitos")));
        esperarSemCortes(*form);
        FramePlanos->CheckBoxMostrarValoresGeral->click();
        QApplication::sendPostedEvents();
        esperarSemCortes(*form);
    }
    form.reset();
}

// Where the text of a line edit ends when it is shown from its start: the
// number of its characters that lie before its selector button.
int caracteresVisiveis(QLineEdit *campo)
{
    campo->setCursorPosition(0);
    // The field scrolls its text as it paints.
    campo->repaint();
    int direita = campo->width();
    for (QToolButton *botao : campo->findChildren<QToolButton *>())
        if (botao->isVisible())
            direita = std::min(direita, botao->x());
    return campo->cursorPositionAt(QPoint(direita - 2, campo->height() / 2));
}

// On a laptop screen the entry row's description shows a description of
// its full thirty characters, the room the other fields leave; they show
// a chart's account codes and an amount of billions whole.
TEST_F(ScreenFit, TheEntryRowsDescriptionTakesTheRoomTheOtherFieldsLeave)
{
    ASSERT_NO_FATAL_FAILURE(mostrarNoPortatil(TForm1::TAB_LANCAMENTOS, RegistarFrameLancamentos));
    FrameLancamentos->TabControlLancamentos->setCurrentIndex(1);
    QApplication::sendPostedEvents();
    QApplication::processEvents();

    const QString descricao = QStringLiteral("Pagamento da factura FT 2024/1");
    ASSERT_EQ(descricao.size(), FrameLancamentos->EditDes->maxLength());
    FrameLancamentos->EditDes->setText(descricao);
    EXPECT_EQ(caracteresVisiveis(FrameLancamentos->EditDes), descricao.size()) << FrameLancamentos->EditDes->width();
    for (QLineEdit *conta : {FrameLancamentos->EditGer, FrameLancamentos->EditAna, FrameLancamentos->EditCus}) {
        conta->setText(QStringLiteral("6811100001"));
        EXPECT_EQ(caracteresVisiveis(conta), 10) << conta->objectName().toStdString();
    }
    FrameLancamentos->EditVal->setText(QStringLiteral("-999.999.999,99"));
    EXPECT_EQ(caracteresVisiveis(FrameLancamentos->EditVal), 15);
    form.reset();
}

} // namespace
