/*
 * Drives the tables page through the program's own window, buttons and grids, on the seeded
 * databases that the fixture sets up afresh for each test. A tag given to abrir selects the tab; a
 * click in a grid moves the current record, and the buttons then act on that record through modal
 * dialogs. Those dialogs hold up the code that opens them, so a test queues its answer in the
 * scripted responder before the click, and looks at widgets, cursors and SQL counts afterwards.
 */
#include "tables_fixture.h"

#include "core/main_window/outlook_bar.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/tecla_ajuda.h"
#include "reports/tables/grelha_tabela.h"
#include "reports/tables/pagina_definicao.h"
#include "support/images_alike.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using TablesFrame = TablesTest;

TEST_F(TablesFrame, EveryTableOfTheSideBarAndMenuOpensOnItsTab)
{
    struct Caso {
        int tag;
        int aba;
        int pagina; // of the statements or annual-return tab; -1 none
        TRadioGroup *TForm1::*grupo;
        int item;
        db::QueryCursor TDM::*espelho;
        const char *topico; // F1 on the page
    } casos[] = {
        {2001, 1, -1, &TForm1::RzRadioGroupTabelas1, 0, &TDM::mQ_TabLan, "Tabelas_Movimentos"},
        {2002, 2, -1, &TForm1::RzRadioGroupTabelas1, 1, &TDM::mQ_TabDia, "Tabelas_Diarios"},
        {2003, 3, -1, &TForm1::RzRadioGroupTabelas1, 2, &TDM::mQ_TabAutoTit, "Tabelas"},
        {2004, 4, -1, &TForm1::RzRadioGroupTabelas2, 0, &TDM::mQ_TabIvaMes, "Tabelas_IVA"},
        {2005, 5, -1, &TForm1::RzRadioGroupTabelas2, 1, &TDM::mQ_TabBalCon, "Tabelas_Balancos"},
        {2006, 6, -1, &TForm1::RzRadioGroupTabelas2, 2, &TDM::mQ_TabFluxos, "Tabelas_Fluxos"},
        {2008, 7, 1, &TForm1::RzRadioGroupTabelas2, 4, &TDM::mQ_TabDemNat, "Tabelas_Demonstracao"},
        {2007, 7, 0, &TForm1::RzRadioGroupTabelas2, 3, &TDM::mQ_TabDemFun, "Tabelas_Demonstracao"},
        {2009, 8, 0, &TForm1::RzRadioGroupTabelas3, 0, &TDM::mQ_TabIvaAno, "Tabelas_IVA"},
        {2010, 8, 1, &TForm1::RzRadioGroupTabelas3, 1, &TDM::mQ_TabBalA04, "Tabelas_Balancos"},
        {2011, 8, 2, &TForm1::RzRadioGroupTabelas3, 2, &TDM::mQ_TabDemA03, "Tabelas_Demonstracao"},
        {2013, 8, 4, &TForm1::RzRadioGroupTabelas3, 4, nullptr, "Tabelas_Recapitulativos"},
        {2012, 8, 3, &TForm1::RzRadioGroupTabelas3, 3, &TDM::mQ_TabDemI05, "Tabelas_Demonstracao"},
    };
    // Tag 2008 comes before 2007 and 2013 before 2012, so the inner page has to go back (1 to 0, 4
    // to 3) as well as forward; a page that merely stayed where it was would not pass.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tag);
        abrir(c.tag);
        EXPECT_EQ(form->PaginaActiva(), TForm1::TAB_TABELAS);
        EXPECT_EQ(frame->TabControlTabelas->currentIndex(), c.aba);
        if (c.aba == 7) {
            EXPECT_EQ(frame->NxPageControl_DEM->currentIndex(), c.pagina);
        }
        if (c.aba == 8) {
            EXPECT_EQ(frame->NxPageControl_IES->currentIndex(), c.pagina);
        }
        EXPECT_EQ((form.get()->*c.grupo)->ItemIndex(), c.item);
        // A tab may itself be a set of pages; the help topic is then that of the inner page on
        // show.
        QWidget *pagina = frame->TabControlTabelas->currentWidget();
        if (auto *paginas = qobject_cast<QTabWidget *>(pagina))
            pagina = paginas->currentWidget();
        EXPECT_EQ(TopicoAjudaDe(pagina), QLatin1String(c.topico));
        // Nothing is an empty page: the tab's rows are read.
        if (c.espelho) {
            // Only tag 2013 names no query cursor; its rows come from the table tbTabRecOeP, so
            // that one must be open instead.
            EXPECT_TRUE((module.get()->*c.espelho).isOpen());
        } else
            EXPECT_TRUE(module->tbTabRecOeP.isOpen());
    }
    EXPECT_EQ(module->mQ_TabLan.recordCount(), contar(QStringLiteral("SELECT COUNT(*) FROM Tab_Lanca")));

    // From the main choices: the journals, and the side bar keeps both groups in step.
    form->MAIN_Outlook->SetGroupIndex(0);
    // The loop ended on tab 8, so reaching tab 2 shows that this choice opened the journals. Item
    // 1 here and item 1 of RzRadioGroupTabelas1 stand for the same table.
    form->RzRadioGroupPrincipal3->SetItemIndex(1);
    EXPECT_EQ(frame->TabControlTabelas->currentIndex(), 2);
    EXPECT_EQ(form->RzRadioGroupTabelas1->ItemIndex(), 1);
    EXPECT_EQ(form->RzRadioGroupPrincipal3->ItemIndex(), 1);
}

TEST_F(TablesFrame, EnterOrADoubleClickAmendsTheRowOfTheList)
{
    abrir(2002);
    QTableView *lista = frame->DBGridEhTabDia->grelha();
    // Model rows count from 0 and recNo from 1, so row 2 is record 3; the assertion shows that the
    // grid's current row has moved the cursor.
    lista->setCurrentIndex(lista->model()->index(2, 1));
    ASSERT_EQ(module->mQ_TabDia.recNo(), 3);
    const int codigo = int(module->mQ_TabDia.asInteger(QStringLiteral("DiaCod")));
    for (int gesto = 0; gesto < 2; ++gesto) {
        SCOPED_TRACE(gesto);
        // The -1 stays if the dialog does not open, so a gesture that does nothing fails both
        // checks below.
        int modo = -1;
        int mostrado = -1;
        responder<TFormTabDiaInserir>([&](TFormTabDiaInserir &d) {
            modo = d.ModoInserir;
            mostrado = d.EditCod->value();
            return int(QDialog::Rejected);
        });
        if (gesto == 0)
            QTest::keyClick(lista, Qt::Key_Return);
        else
            emit lista->doubleClicked(lista->currentIndex());
        EXPECT_EQ(modo, 0);
        EXPECT_EQ(mostrado, codigo);
    }
    EXPECT_EQ(module->tbTabDia.state(), db::CursorState::Browse);
}

TEST_F(TablesFrame, AJournalOrTypeThatLinesStillNameIsNotDeleted)
{
    // One line in journal 5 and one in journal 1, both of type 7: journal 5 is then used once and
    // type 7 twice, which brings out both the singular and the plural message.
    for (int diario : {5, 1})
        firma().exec(QStringLiteral("INSERT INTO PLA_MOV (MovCon, MovMes, MovDiario, MovNint, MovDesCod, MovValor) "
                                    "VALUES ('4511', 1, :d, 1, 7, 10000)"),
                     {{QStringLiteral(":d"), diario}});
    struct Caso {
        int abrirTag;
        const char *codigo;
        int apagarTag;
        const char *mensagem;
    } casos[] = {
        {2002, "5", 23,
         "Não é possível apagar o diário 5.\r\n\r\nExiste 1 linha de lançamentos da firma aberta que o usa."},
        {2001, "7", 13,
         "Não é possível apagar o tipo de movimento 7.\r\n\r\nExistem 2 linhas de lançamentos da firma aberta que "
         "o usam."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        abrir(c.abrirTag);
        db::QueryCursor &espelho = c.apagarTag == 23 ? module->mQ_TabDia : module->mQ_TabLan;
        // The button acts on the current record, so the cursor is put on the row first. The
        // assertion stops the test if the table lacks the code, as another row would then be
        // tried.
        ASSERT_TRUE(espelho.locate({c.apagarTag == 23 ? QStringLiteral("DiaCod") : QStringLiteral("LanCodigo")},
                                   {QString::fromLatin1(c.codigo).toInt()}));
        const qint64 antes = espelho.recordCount();
        // Drops the message of the case before, which could otherwise still be read if this click
        // said nothing.
        scripted->clear();
        frame->Botao(c.apagarTag)->click();
        EXPECT_EQ(scripted->lastMessage(), QString::fromUtf8(c.mensagem));
        EXPECT_TRUE(scripted->shownDialogs.empty());
        EXPECT_EQ(espelho.recordCount(), antes);
    }
}

// Each instance fits the one function pointer type of the case table. The cast by reference throws
// std::bad_cast when another dialog opened, so a wrong dialog cannot be read as the right one.
template <class Dialogo> QLineEdit *campoDescricao(QDialog &d)
{
    return dynamic_cast<Dialogo &>(d).EditDes;
}

// The four lists as the user works them: a click on a row, then the
// button, a double click or Enter; the dialog shows that row, "Gravar"
// writes that row alone and "Apagar" deletes that row alone.
TEST_F(TablesFrame, EveryGridActionActsOnTheRowClicked)
{
    // The tag in editar is that of the amend button, and editar + 2 is that of the delete button
    // for the same list: 11 and 13, 21 and 23, 31 and 33, 41 and 43.
    struct Caso {
        int abrirTag;
        GrelhaTabela *TFrameTabelas::*grelha;
        int editar;
        int coluna;                          // the description the dialog shows
        QLineEdit *(*descricao)(QDialog &d); // where the dialog shows it
        const char *sql;                     // how many rows hold a description
    } casos[] = {
        {2001, &TFrameTabelas::DBGridEhTabLan, 11, 2, &campoDescricao<TFormTabMovInserir>,
         "SELECT COUNT(*) FROM Tab_Lanca WHERE LanDescri = :d"},
        {2002, &TFrameTabelas::DBGridEhTabDia, 21, 1, &campoDescricao<TFormTabDiaInserir>,
         "SELECT COUNT(*) FROM Tab_Diarios WHERE DiaDes = :d"},
        {2003, &TFrameTabelas::DBGridEhTabAutTit, 31, 1, &campoDescricao<TFormTabLanAutoGrupo>,
         "SELECT COUNT(*) FROM Tab_AutoTit WHERE AT_Descricao = :d"},
        {2003, &TFrameTabelas::DBGridEhTabAutDet, 41, 2, &campoDescricao<TFormTabLanAutoLinha>,
         "SELECT COUNT(*) FROM Tab_AutoDet WHERE AD_Descricao = :d"},
    };
    // The clicks below are aimed at pixel positions from visualRect, so the window needs a real
    // size and a layout before the first of them.
    form->resize(1366, 768);
    form->show();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.editar);
        abrir(c.abrirTag);
        QTableView *lista = (frame->*c.grelha)->grelha();
        const auto clicar = [&](int linha) {
            const QModelIndex i = lista->model()->index(linha, c.coluna);
            // A row outside the viewport has its rectangle outside too, and the click would miss
            // it, so the scrolling comes first.
            lista->scrollTo(i);
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(i).center());
            return i.data().toString();
        };
        const auto contar = [&](const QString &d) {
            return valor(QString::fromLatin1(c.sql), {{QStringLiteral(":d"), d}}).toLongLong();
        };
        if (c.editar == 41) {
            // The lines of the first group, which has eleven.
            QTableView *grupos = frame->DBGridEhTabAutTit->grelha();
            QTest::mouseClick(grupos->viewport(), Qt::LeftButton, {},
                              grupos->visualRect(grupos->model()->index(0, 1)).center());
        }
        ASSERT_GE(lista->model()->rowCount(), 4);
        const QString primeira = lista->model()->index(0, c.coluna).data().toString();

        // Neither row is the first, so an action that falls back to the first record shows the
        // wrong description.
        for (int linha : {1, 3}) {
            const QString esperada = clicar(linha);
            for (int gesto = 0; gesto < 3; ++gesto) {
                SCOPED_TRACE(testing::Message() << "linha " << linha << " gesto " << gesto);
                QString mostrada;
                scripted->clear();
                scripted->dialogs.push_back([&](QDialog &d) {
                    mostrada = c.descricao(d)->text();
                    return int(QDialog::Rejected);
                });
                if (gesto == 0)
                    QTest::mouseClick(frame->Botao(c.editar), Qt::LeftButton);
                else if (gesto == 1) {
                    // A double click is a press and release and then the second press.
                    const QPoint ponto = lista->visualRect(lista->currentIndex()).center();
                    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, ponto);
                    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, ponto);
                }
                else
                    QTest::keyClick(lista, Qt::Key_Return);
                // Exactly one dialog: none means the gesture was ignored, two that a double click
                // was answered twice.
                ASSERT_EQ(scripted->shownDialogs.size(), 1u);
                EXPECT_EQ(mostrada, esperada);
                EXPECT_EQ(lista->currentIndex().row(), linha);
            }
        }

        // "Gravar" on the fourth row writes it and leaves the first alone.
        const QString emendada = QStringLiteral("Emendada %1").arg(c.editar);
        const QString quarta = clicar(3);
        scripted->dialogs.push_back([&](QDialog &d) {
            c.descricao(d)->setText(emendada);
            static_cast<DialogoTabela &>(d).btnGravar->click();
            return d.result();
        });
        QTest::mouseClick(frame->Botao(c.editar), Qt::LeftButton);
        EXPECT_EQ(contar(emendada), 1);
        // Zero holds only if no other row shares the old description of the fourth row; the first
        // row's description may well occur more than once.
        EXPECT_EQ(contar(quarta), 0);
        EXPECT_GE(contar(primeira), 1);

        // "Apagar" on the second row deletes it alone.
        const QString segunda = clicar(1);
        // Rows may share a description, so the count is compared with the one before: with 2 such
        // rows it must fall to 1, not to 0.
        const qint64 antes = contar(segunda);
        ASSERT_GE(antes, 1);
        confirmarApagar();
        QTest::mouseClick(frame->Botao(c.editar + 2), Qt::LeftButton);
        EXPECT_EQ(contar(segunda), antes - 1);
        EXPECT_GE(contar(primeira), 1);
        EXPECT_EQ(contar(emendada), 1);
    }
}

// A group without lines shows its empty list as Qt paints the list of a
// group with a few: the titles bold, as a current row makes them, and
// the column of the rows' numbers in its place.
TEST_F(TablesFrame, AnEmptyListOfLinesKeepsItsTitlesAndNumbersColumn)
{
    comum().exec(QStringLiteral("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) "
                                "VALUES (97, 'Sem linhas', 0)"));
    // Picks the lowest group code that has 2 to 9 lines; ten or more would put two-digit row
    // numbers in the side column, and its width could differ.
    const int comLinhas = int(valor(QStringLiteral("SELECT AD_Codigo FROM Tab_AutoDet GROUP BY AD_Codigo "
                                                   "HAVING COUNT(*) BETWEEN 2 AND 9 ORDER BY AD_Codigo LIMIT 1"))
                                  .toLongLong());
    ASSERT_GT(comLinhas, 0);
    form->resize(1366, 768);
    form->show();
    abrir(2003);
    QTableView *grupos = frame->DBGridEhTabAutTit->grelha();
    QTableView *linhas = frame->DBGridEhTabAutDet->grelha();
    // The top of the list: its frame, the corner over the numbers and the titles.
    const auto titulos = [&](int codigo) {
        // Finds the row by its code, since its position depends on the list's order, and clicks it
        // so that the lines follow. Pending events are then run, or the picture could show the
        // state before the click.
        for (int r = 0; r < grupos->model()->rowCount(); ++r)
            if (grupos->model()->index(r, 0).data().toInt() == codigo)
                QTest::mouseClick(grupos->viewport(), Qt::LeftButton, {},
                                  grupos->visualRect(grupos->model()->index(r, 1)).center());
        QApplication::processEvents();
        // The picture stops at the lower edge of the titles, so the rows, which do differ between
        // the groups, stay out of the comparison.
        return linhas->grab(QRect(0, 0, linhas->width(), linhas->horizontalHeader()->geometry().bottom() + 1))
            .toImage();
    };
    const QImage deUmGrupo = titulos(comLinhas);
    ASSERT_GE(linhas->model()->rowCount(), 2);
    ASSERT_TRUE(linhas->currentIndex().isValid());
    const QImage vazia = titulos(97);
    ASSERT_EQ(linhas->model()->rowCount(), 0);
    EXPECT_TRUE(linhas->verticalHeader()->isVisible());
    EXPECT_TRUE(alikeWithin(vazia, deUmGrupo, 0));
}
