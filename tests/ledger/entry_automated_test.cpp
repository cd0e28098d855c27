#include "entry_fixture.h"

#include "ledger/entry/campo_recusado.h"
#include "ledger/entry/lancamentos_automatizados.h"
#include "ledger/entry/modelos_automatizados.h"
#include "ledger/journal/gravar_linha.h"

#include <QBrush>
#include <QCheckBox>
#include <QFont>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace
{

// The tab of the automated entries over the shipped templates.
class EntryAutomated : public EntryTest
{
protected:
    void SetUp() override
    {
        EntryTest::SetUp();
        if (HasFatalFailure())
            return;
        db::Database &comum = module->DatabaseComum.database();
        comum.exec(QStringLiteral("INSERT INTO Tab_AutoTit (AT_Codigo, AT_Descricao, AT_SoFirmaX) "
                                  "VALUES (99, 'Outra firma', 2)"));
        // VAT charged on a sale: 34531 has 140,00 to settle.
        documentoDeVenda(1, 140);
        module->tbPlaMov.refresh();
        frame->TabControlLancamentos->setCurrentIndex(2);
        frame->FrameEnter();
    }

    // A sale of ten times the VAT, posted as the journal's tab does.
    void documentoDeVenda(qint64 nint, int iva)
    {
        GravacaoLancamentos gravacao(firma(), module->DatabaseComum.database());
        const struct {
            const char *conta;
            LadoLinha lado;
            int unidades;
        } venda[] = {{"4511", LadoLinha::Debito, 11 * iva},
                     {"6131", LadoLinha::Credito, 10 * iva},
                     {"34531", LadoLinha::Credito, iva}};
        for (const auto &v : venda) {
            LinhaLancamento l;
            l.MovCon = QString::fromLatin1(v.conta);
            l.MovMes = 3;
            l.MovDia = 10;
            l.MovDiario = 1;
            l.MovNint = nint;
            l.MovValor = Money::fromUnits(v.unidades);
            l.Lado = v.lado;
            ASSERT_TRUE(gravacao.GravarLinha(l, {}).linhaGravada);
        }
    }

    void escolherGrupo(int codigo)
    {
        const QList<GrupoAutomatico> &grupos =
            static_cast<ModeloGruposAutomaticos *>(frame->DBGridEhLancaAutTit->model())->grupos();
        for (int i = 0; i < grupos.size(); ++i)
            if (grupos[i].AT_Codigo == codigo)
                frame->DBGridEhLancaAutTit->setCurrentIndex(frame->DBGridEhLancaAutTit->model()->index(i, 0));
    }

    const ModeloLinhasAutomaticas &linhasDoGrupo()
    {
        return *static_cast<ModeloLinhasAutomaticas *>(frame->DBGridEhLancaAutDet->model());
    }
};

TEST_F(EntryAutomated, TheVatSettlementIsAppliedFromTheTabAndTheJournalFollows)
{
    // The groups of every company, not those of another one.
    QAbstractItemModel *grupos = frame->DBGridEhLancaAutTit->model();
    ASSERT_GE(grupos->rowCount(), 1);
    EXPECT_EQ(grupos->index(0, 2).data().toString(), QStringLiteral("Todas"));
    for (int i = 0; i < grupos->rowCount(); ++i)
        EXPECT_NE(grupos->index(i, 0).data().toInt(), 99);
    EXPECT_EQ(frame->EditAutoDia->value(), 31);

    escolherGrupo(40);
    EXPECT_EQ(frame->NxGroupHeaderLancaAutoDetalhes->text(),
              QStringLiteral("  Detalhes do lançamento Nº 40  ::  Apuramento do IVA  ::"));
    const LinhaAutomatica *liquidado = nullptr;
    for (const LinhaAutomatica &l : linhasDoGrupo().linhas())
        if (l.AD_ContaD == QStringLiteral("34531"))
            liquidado = &l;
    ASSERT_NE(liquidado, nullptr);
    EXPECT_EQ(liquidado->AD_Valor, Money::fromUnits(140));

    // The box enables the button; the number is asked for first.
    EXPECT_FALSE(frame->btnAutoLanca->isEnabled());
    frame->CheckBoxConfirmar->click();
    ASSERT_TRUE(frame->btnAutoLanca->isEnabled());
    frame->btnAutoLanca->click();
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->lastMessage(), texto_automatico::SemNumero);
    EXPECT_TRUE(frame->EditAutoNint->hasFocus());

    // Enter and Shift+Enter move between the document's fields.
    enter(frame->EditAutoNint);
    EXPECT_TRUE(frame->EditAutoDia->hasFocus());
    enter(frame->EditAutoDia, Qt::ShiftModifier);
    EXPECT_TRUE(frame->EditAutoNint->hasFocus());

    // The other VAT accounts have nothing to settle: asked, and Yes goes on.
    const int antes = linhasNoDiario();
    frame->EditAutoNint->setValue(2);
    scripted->answers.push_back(ui::ModalResult::Yes);
    frame->btnAutoLanca->click();
    ASSERT_EQ(scripted->messages.size(), 3u);
    EXPECT_EQ(scripted->messages[1].text, texto_automatico::LinhasIgnoradas);
    EXPECT_EQ(scripted->lastMessage(), QStringLiteral("RESUMO:\r\n\r\nLinhas lançadas:     1\r\n\r\n"
                                                      "Linhas ignoradas:   9"));
    EXPECT_EQ(linhasNoDiario(), antes + 2);
    EXPECT_EQ(frame->TabControlLancamentos->currentIndex(), 1);
    EXPECT_EQ(module->tbPlaMov.asInteger(QStringLiteral("MovNint")), 2);
    // Listed again from the new balances, and the box is unticked.
    for (const LinhaAutomatica &l : linhasDoGrupo().linhas())
        EXPECT_TRUE(l.AD_Valor.isZero()) << l.AD_ContaD.toStdString();
    EXPECT_FALSE(frame->CheckBoxConfirmar->isChecked());
}

TEST_F(EntryAutomated, BackOnTheTabTheSettlingAmountsFollowWhatWasPostedMeanwhile)
{
    escolherGrupo(40);
    const auto liquidado = [&] {
        for (const LinhaAutomatica &l : linhasDoGrupo().linhas())
            if (l.AD_ContaD == QStringLiteral("34531"))
                return l;
        return LinhaAutomatica{};
    };
    ASSERT_EQ(liquidado().AD_Valor, Money::fromUnits(140));
    auto *modelo = const_cast<ModeloLinhasAutomaticas *>(&linhasDoGrupo());
    const QModelIndex descricao = modelo->index(0, ModeloLinhasAutomaticas::Descricao);
    ASSERT_TRUE(modelo->setData(descricao, QStringLiteral("Corrigida")));

    // A look at the journal changes no balance: what was typed stays.
    frame->TabControlLancamentos->setCurrentIndex(1);
    frame->TabControlLancamentos->setCurrentIndex(2);
    EXPECT_EQ(descricao.data().toString(), QStringLiteral("Corrigida"));

    // Another sale posted on the journal's tab: its VAT is settled too.
    frame->TabControlLancamentos->setCurrentIndex(1);
    documentoDeVenda(3, 60);
    frame->TabControlLancamentos->setCurrentIndex(2);
    EXPECT_EQ(liquidado().AD_Valor, Money::fromUnits(200));
}

TEST_F(EntryAutomated, AnAmountTheLinesDoNotTakeIsRefusedInTheGridAsTheEntryFieldsRefuseIt)
{
    escolherGrupo(40);
    QTableView *grelha = frame->DBGridEhLancaAutDet;
    const QModelIndex celula = grelha->model()->index(0, ModeloLinhasAutomaticas::Valor);
    const Money antes = linhasDoGrupo().linhas().at(0).AD_Valor;
    // The cell's editor, open with `texto` typed into it.
    const auto digitar = [&](const QString &texto) -> QLineEdit * {
        grelha->setFocus();
        grelha->setCurrentIndex(celula);
        grelha->edit(celula);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        if (!editor)
            return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, texto);
        scripted->clear();
        return editor;
    };
    // A third decimal is refused like any other text that is no amount in
    // cents: the sound, the editor keeps the focus, its text selected and
    // marked, and the line keeps its amount.
    for (const char *caso : {"12,345", "0,001", "1,230", "1.234,567", "-5", "doze"}) {
        SCOPED_TRACE(caso);
        const QString texto = QString::fromUtf8(caso);
        QLineEdit *editor = digitar(texto);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Error});
        EXPECT_EQ(QApplication::focusWidget(), editor);
        EXPECT_EQ(editor->selectedText(), texto);
        EXPECT_TRUE(entrada::CampoRecusado(editor));
        EXPECT_EQ(linhasDoGrupo().linhas().at(0).AD_Valor, antes);
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    // Leaving the editor otherwise gives the sound and keeps the amount.
    QLineEdit *editor = digitar(QStringLiteral("9,999"));
    ASSERT_NE(editor, nullptr);
    frame->EditAutoNint->setFocus();
    EXPECT_TRUE(scripted->heard(ui::Sound::Error));
    EXPECT_EQ(linhasDoGrupo().linhas().at(0).AD_Valor, antes);

    // An amount in cents is taken.
    editor = digitar(QStringLiteral("12,34"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the grid commits what Enter took after the key
    EXPECT_FALSE(scripted->heard(ui::Sound::Error));
    EXPECT_EQ(linhasDoGrupo().linhas().at(0).AD_Valor, Money::fromCents(1234));
}

TEST_F(EntryAutomated, AJournalViewThatWouldHideThePostedDocumentIsTakenOff)
{
    // The view of the documents in error hides a balanced document; the
    // view of journal 1 hides one posted to journal 2.
    for (const int vista : {3, 2}) {
        SCOPED_TRACE(vista);
        frame->SpTBXRadioGroupOpcoesClick(vista);
        ASSERT_TRUE(frame->FiltroActivo());
        frame->TabControlLancamentos->setCurrentIndex(2);
        escolherGrupo(40);
        frame->ComboBoxAutoDiario->setCurrentIndex(frame->ComboBoxAutoDiario->findData(2));
        frame->EditAutoNint->setValue(vista);
        frame->CheckBoxConfirmar->click();
        scripted->answers.push_back(ui::ModalResult::Yes);
        frame->btnAutoLanca->click();
        ASSERT_EQ(frame->TabControlLancamentos->currentIndex(), 1);
        EXPECT_FALSE(frame->FiltroActivo());
        EXPECT_EQ(module->tbPlaMov.asInteger(QStringLiteral("MovNint")), vista);
        // The document's totals beside the grid are the new document's.
        EXPECT_EQ(module->ParNint, vista);
        EXPECT_EQ(module->TotaisDocumento().TotDebitos, module->TotaisDocumento().TotCreditos);
        EXPECT_FALSE(module->TotaisDocumento().TotDebitos.isZero());
        // The next sale's VAT, for the second view.
        documentoDeVenda(vista + 10, 50);
    }
}

TEST_F(EntryAutomated, ALockedPeriodPostsNothing)
{
    abrirPeriodo(3, true);
    escolherGrupo(40);
    frame->EditAutoNint->setValue(2);
    frame->CheckBoxConfirmar->click();
    const int antes = linhasNoDiario();
    frame->btnAutoLanca->click();
    EXPECT_EQ(scripted->lastMessage(),
              QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês."));
    EXPECT_EQ(linhasNoDiario(), antes);
}

} // namespace

namespace
{

// What the lines grid lets the user change, and how it marks the lines.
TEST(AutomatedLinesModel, OnlyDescriptionsAndSoundAmountsAreTakenAndWrongLinesAreMarked)
{
    ModeloLinhasAutomaticas modelo;
    LinhaAutomatica boa;
    boa.AD_ContaD = QStringLiteral("722");
    boa.AD_ContaC = QStringLiteral("3612");
    boa.AD_ValidoD = boa.AD_ValidoC = true;
    LinhaAutomatica errada = boa;
    errada.AD_ContaC = QStringLiteral("999");
    errada.AD_ValidoC = false;
    errada.AD_Saldar = true;
    modelo.setLinhas({boa, errada});

    const QModelIndex valor = modelo.index(0, ModeloLinhasAutomaticas::Valor);
    const struct {
        const char *texto;
        bool aceite;
        Money fica;
    } casos[] = {
        {"1.234,56", true, Money::fromCents(123456)}, {"-5", false, Money::fromCents(123456)},
        {"12,345", false, Money::fromCents(123456)},  {"0,0010", false, Money::fromCents(123456)},
        {"doze", false, Money::fromCents(123456)},    {"", true, Money()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(modelo.setData(valor, QString::fromUtf8(c.texto)), c.aceite);
        EXPECT_EQ(modelo.linhas()[0].AD_Valor, c.fica);
    }
    EXPECT_TRUE(modelo.setData(modelo.index(0, ModeloLinhasAutomaticas::Descricao), QString(40, QLatin1Char('x'))));
    EXPECT_EQ(modelo.linhas()[0].AD_Descricao.size(), 30);
    EXPECT_FALSE(modelo.flags(modelo.index(0, ModeloLinhasAutomaticas::ContaOrigem)) & Qt::ItemIsEditable);

    // The user's amount on yellow; a wrong account on pink, its line in italics.
    EXPECT_EQ(modelo.data(valor, Qt::BackgroundRole).value<QBrush>().color(), QColor(Qt::yellow));
    EXPECT_EQ(
        modelo.data(modelo.index(1, ModeloLinhasAutomaticas::ContaDestino), Qt::BackgroundRole).value<QBrush>().color(),
        QColor(0xFF, 0xE0, 0xF8));
    EXPECT_FALSE(modelo.data(modelo.index(1, ModeloLinhasAutomaticas::Valor), Qt::BackgroundRole).isValid());
    EXPECT_TRUE(modelo.data(modelo.index(1, ModeloLinhasAutomaticas::Descricao), Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(modelo.data(modelo.index(0, ModeloLinhasAutomaticas::Descricao), Qt::FontRole).isValid());
}

} // namespace
