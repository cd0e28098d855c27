/*
 * Drives the journal-entry screen with key presses and button clicks, then compares three things:
 * the rows and balances in the company file, the labels and fields of the screen, and the grid's
 * model. The base fixture opens period 3 of 2024 on a fresh screen, and the tests post through its
 * linha helper, where keypad "+" posts a debit, "-" a credit and "/" whatever balances the
 * document. Sounds, messages and dialogs go to the scripted responder, whose record piles up until
 * clear(), so tests clear it just before the step they judge. A line belongs to the document
 * number in EditInt, which stays put while the document is unbalanced and moves on once it
 * balances.
 */
#include "entry_fixture.h"

#include "ledger/entry/modelo_lancamentos.h"

#include <QTableView>

namespace
{

// One posted line as the file holds it. The members stand in the order of the columns diario()
// selects, because both that method and the expected lists fill them by position. The defaulted
// comparison takes in every member, so a wrong error flag fails a test as surely as a wrong
// amount. PrintTo lets a failed comparison print a line as "4511 D 100,00 #1", with " erro" added
// when the flag is set.
struct Lancada {
    QString conta;
    bool debito;
    QString valor;
    qint64 nint;
    bool erro;
    bool operator==(const Lancada &) const = default;
    friend void PrintTo(const Lancada &l, std::ostream *out)
    {
        *out << (l.conta + (l.debito ? " D " : " C ") + l.valor + " #" + QString::number(l.nint) +
                 (l.erro ? " erro" : ""))
                    .toStdString();
    }
};

} // namespace

// The two helpers query the company file directly instead of reading the screen, so a posting that
// is shown well but stored badly still fails. Both are tied to period 3, the one the fixture
// opens.
class EntryKeyboardTest : public EntryTest
{
protected:
    std::vector<Lancada> diario()
    {
        std::vector<Lancada> out;
        // Ordering by rowid gives the order of insertion here, not the order by document number
        // that the grid uses.
        db::Statement q(firma(), QStringLiteral("SELECT MovCon, MovDeb, MovValor, MovNint, MovErro FROM PLA_MOV "
                                                "WHERE MovMes = 3 ORDER BY rowid"));
        while (q.step())
            out.push_back({q.asString(0), q.asBool(1), q.asMoney(2).toString(), q.asInteger(3), q.asBool(4)});
        return out;
    }

    // Debit and credit totals of an account in period 3, as "100,00/0,00". An account that is
    // missing from the chart gives an empty string, which cannot be mistaken for the "0,00/0,00"
    // of an account without movements.
    QString saldo(const QString &conta)
    {
        db::Statement q(firma(), QStringLiteral("SELECT PLADEB3, PLACRE3 FROM PLA_GER WHERE PlaCon = :c"));
        q.bind(":c", conta);
        return q.step() ? q.asMoney(0).toString() + QStringLiteral("/") + q.asMoney(1).toString() : QString();
    }
};

TEST_F(EntryKeyboardTest, TypesABalancedDocumentWithEnterAndTheKeypad)
{
    // Day, number, journal and account are reached in turn by Enter alone. The day is not typed,
    // so the date expected further down, 31/03/2024, comes from the value the field already had
    // when the period was opened.
    frame->EditDat->setFocus();
    enter(frame->EditDat);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditInt);
    frame->EditInt->setValue(1);
    enter(frame->EditInt);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditDia);
    enter(frame->EditDia);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditGer);
    // Shift+Enter goes back one field.
    enter(frame->EditGer, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditDia);
    enter(frame->EditDia);

    digitar(frame->EditGer, QStringLiteral("4511"));
    enter(frame->EditGer);
    // The label shows "?" while the account is not resolved; Enter on a valid code replaces it.
    EXPECT_NE(frame->LabelGer->text(), QStringLiteral("?"));
    digitar(frame->EditVal, QStringLiteral("100,00"));
    enter(frame->EditVal);
    EXPECT_EQ(QApplication::focusWidget(), frame->EditDes);
    digitar(frame->EditDes, QStringLiteral("Compra de material"));
    // The line is finished from the description here, not from the value as linha() does, so the
    // keypad key has to work outside the value field too.
    teclado(frame->EditDes, Qt::Key_Plus);
    // The key that ends a line is not typed into the field.
    EXPECT_EQ(frame->EditDes->text(), QStringLiteral("Compra de material"));
    EXPECT_EQ(QApplication::focusWidget(), frame->EditGer);
    // The side is cleared after a posted line, so the next one must choose its own by key or by
    // hand.
    EXPECT_EQ(frame->EditDC->currentIndex(), -1);
    EXPECT_EQ(frame->EditInt->value(), 1) << "unbalanced: the number stays";

    linha(QStringLiteral("211"), QStringLiteral("60"), Qt::Key_Minus);
    EXPECT_EQ(frame->EditInt->value(), 1);
    // "/" proposes what balances the document being typed.
    linha(QStringLiteral("212"), QString(), Qt::Key_Slash);

    // The "/" line gets its amount and side from the difference: 100,00 debit less 60,00 credit
    // leaves 40,00 to credit. The error flag is expected false on the first two lines as well,
    // although they were posted while the document did not balance, so the last line must clear it
    // on the whole document.
    const std::vector<Lancada> esperado{{QStringLiteral("4511"), true, QStringLiteral("100,00"), 1, false},
                                        {QStringLiteral("211"), false, QStringLiteral("60,00"), 1, false},
                                        {QStringLiteral("212"), false, QStringLiteral("40,00"), 1, false}};
    EXPECT_EQ(diario(), esperado);
    EXPECT_EQ(saldo(QStringLiteral("4511")), QStringLiteral("100,00/0,00"));
    EXPECT_EQ(saldo(QStringLiteral("211")), QStringLiteral("0,00/60,00"));
    EXPECT_EQ(saldo(QStringLiteral("212")), QStringLiteral("0,00/40,00"));
    // Posting also adds to the parent account: 60,00 on 211 and 40,00 on 212 make 100,00 on 21.
    EXPECT_EQ(saldo(QStringLiteral("21")), QStringLiteral("0,00/100,00"));
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_FALSE(scripted->heard(ui::Sound::Error));

    // Balanced: the next number is proposed; the options clear nothing.
    EXPECT_EQ(frame->EditInt->value(), 2);
    // The account just posted stays in the field after the document is complete.
    EXPECT_EQ(frame->EditGer->text(), QStringLiteral("212"));
    EXPECT_EQ(frame->LabelDif->text(), QStringLiteral("0,00"));
    EXPECT_EQ(frame->LabelDeb->text(), QStringLiteral("100,00"));
    EXPECT_EQ(frame->LabelDat->text(), QStringLiteral("Data: 31/03/2024"));
    EXPECT_EQ(frame->LabelDifTxt->palette().color(QPalette::WindowText), QColor(192, 192, 192));
    EXPECT_FALSE(frame->LabelDifTxt->autoFillBackground());
    EXPECT_EQ(frame->LabelDia->text(), QStringLiteral("Operações Diversas"));

    // The grid shows a document's number on its first line only.
    QAbstractItemModel *m = frame->DBGridEhLancamentos->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 1).data().toString(), QStringLiteral("1"));
    EXPECT_EQ(m->index(1, 1).data().toString(), QString());
    EXPECT_EQ(m->index(1, 7).data().toString(), QStringLiteral("Cr"));
}

// A typed line joins the grid where it goes, without the grid being read
// again: the rows after it move down, and the grid stands on the new line,
// selected, in the column it stood in.
TEST_F(EntryKeyboardTest, ATypedLineJoinsTheGridWhereItGoesAndTheGridStandsOnIt)
{
    // Document 2 is typed first so that the later line of document 1 has to enter above it; typed
    // in number order, the line would just be appended and prove nothing about its place.
    frame->EditInt->setValue(2);
    digitar(frame->EditDes, QStringLiteral("Compra"));
    linha(QStringLiteral("4511"), QStringLiteral("100,00"), Qt::Key_Plus);
    QTableView *grelha = frame->DBGridEhLancamentos;
    QAbstractItemModel *m = grelha->model();
    ASSERT_EQ(m->rowCount(), 1);
    // Column 2 is made current so that the last checks can tell whether the grid kept its column
    // or fell back to the first one.
    grelha->setCurrentIndex(m->index(0, 2));
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("4511"));

    // The counters are connected after the first line is in, so they record what the second line
    // alone does to the model. A full reload would count as a reset; a proper insertion reports
    // one range, from row 0 to row 0.
    int reposicoes = 0;
    std::vector<std::pair<int, int>> inseridas;
    QObject::connect(m, &QAbstractItemModel::modelReset, [&] { ++reposicoes; });
    QObject::connect(m, &QAbstractItemModel::rowsInserted,
                     [&](const QModelIndex &, int primeira, int ultima) { inseridas.emplace_back(primeira, ultima); });
    // Document 1 goes before document 2.
    frame->EditInt->setValue(1);
    linha(QStringLiteral("211"), QStringLiteral("100,00"), Qt::Key_Minus);
    // Work the screen may have queued for the event loop runs before the counts are read, so a
    // delayed reload would be caught too.
    QApplication::processEvents();

    EXPECT_EQ(reposicoes, 0);
    EXPECT_EQ(inseridas, (std::vector<std::pair<int, int>>{{0, 0}}));
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->index(0, 2).data().toString(), QStringLiteral("211"));
    EXPECT_EQ(m->index(1, 2).data().toString(), QStringLiteral("4511"));
    EXPECT_EQ(grelha->currentIndex(), m->index(0, 2));
    // selectedRows() returns rows whose columns are all selected, so one result means the entire
    // new row is selected and the old one no longer is.
    const QModelIndexList seleccionadas = grelha->selectionModel()->selectedRows();
    ASSERT_EQ(seleccionadas.size(), 1);
    EXPECT_EQ(seleccionadas.first().row(), 0);
}

// The grid and the document's totals hear of a line before its commit.
// When the commit fails (another program reading the file keeps it from
// being written) they show the file as it is, and the line, still typed,
// goes in once the file is free.
TEST_F(EntryKeyboardTest, ALineWhoseCommitFailsLeavesTheGridAndTheTotalsAsTheFileIs)
{
    frame->EditInt->setValue(1);
    digitar(frame->EditDes, QStringLiteral("Compra"));
    linha(QStringLiteral("4511"), QStringLiteral("100,00"), Qt::Key_Plus);
    ASSERT_EQ(linhasNoDiario(), 1);
    QAbstractItemModel *m = frame->DBGridEhLancamentos->model();

    db::Database leitor;
    leitor.open(firma().fileName());
    // In SQLite a plain BEGIN takes no lock yet; the SELECT that follows does. The open
    // transaction then holds its read lock until the ROLLBACK, which keeps the commit of the next
    // line out. Without that read the commit would succeed and the test would show nothing.
    leitor.exec(QStringLiteral("BEGIN"));
    ASSERT_EQ(leitor.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 1);
    // The commit gives up after 50 ms instead of making the test sit through a longer wait.
    firma().setBusyTimeout(50);
    linha(QStringLiteral("211"), QStringLiteral("30,00"), Qt::Key_Minus);
    leitor.exec(QStringLiteral("ROLLBACK"));

    EXPECT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(linhasNoDiario(), 1);
    // The account's balance must be undone together with the line, since both belong to the same
    // failed posting.
    EXPECT_EQ(saldo(QStringLiteral("211")), QStringLiteral("0,00/0,00"));
    EXPECT_EQ(m->rowCount(), 1);
    EXPECT_EQ(frame->LabelDeb->text(), QStringLiteral("100,00"));
    EXPECT_EQ(frame->LabelCre->text(), QStringLiteral("0,00"));
    EXPECT_EQ(frame->EditGer->text(), QStringLiteral("211"));

    scripted->clear();
    // Just the finishing key is pressed again. Calling linha() would retype the account and value
    // and so hide whether the screen had kept them.
    teclado(frame->EditVal, Qt::Key_Minus);
    EXPECT_TRUE(scripted->messages.empty());
    EXPECT_EQ(linhasNoDiario(), 2);
    EXPECT_EQ(saldo(QStringLiteral("211")), QStringLiteral("0,00/30,00"));
    EXPECT_EQ(m->rowCount(), 2);
    EXPECT_EQ(frame->LabelCre->text(), QStringLiteral("30,00"));
}

TEST_F(EntryKeyboardTest, SlashOnABalancedOrEmptyDocumentSoundsTheErrorAndPostsNothing)
{
    // Leaves document 1 balanced, 50,00 against 50,00, and the proposed number at 2, a document
    // without lines. These are the two cases tried below.
    frame->EditInt->setValue(1);
    digitar(frame->EditDes, QStringLiteral("Pagamento"));
    linha(QStringLiteral("4511"), QStringLiteral("50"), Qt::Key_Plus);
    linha(QStringLiteral("211"), QString(), Qt::Key_Slash);
    ASSERT_EQ(linhasNoDiario(), 2);
    ASSERT_EQ(frame->EditInt->value(), 2);
    ASSERT_FALSE(scripted->heard(ui::Sound::Error));

    // In both documents debit and credit are equal, so "/" has no difference to post. Number and
    // side must stay as they were: a posted line that balanced its document would have moved the
    // number on.
    for (const int numero : {1, 2}) {
        SCOPED_TRACE(numero);
        scripted->clear();
        frame->EditInt->setValue(numero);
        linha(QStringLiteral("212"), QString(), Qt::Key_Slash);
        EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Error});
        EXPECT_EQ(linhasNoDiario(), 2);
        EXPECT_EQ(frame->EditInt->value(), numero);
        EXPECT_EQ(frame->EditDC->currentIndex(), -1);
    }
}

TEST_F(EntryKeyboardTest, AFailedValidationSoundsTheErrorAndFocusesTheField)
{
    struct Caso {
        const char *nome;
        int numero;
        const char *conta;
        const char *valor;
        const char *descricao;
        int lado;
    };
    // Each case spoils one thing and leaves the others valid, so the field that gets the focus
    // points to one cause. Account 21 exists but is a parent account, which takes no lines.
    const Caso casos[] = {
        {"no number", 0, "4511", "10", "x", 0},
        {"no account at all", 1, "", "10", "x", 0},
        {"no description", 1, "4511", "10", "", 0},
        {"no side", 1, "4511", "10", "x", -1},
        {"not a movement account", 1, "21", "10", "x", 0},
    };
    // Runs parallel to casos by index: a case added or moved there needs its field at the same
    // place here.
    const std::vector<QWidget *> focos{frame->EditInt, frame->EditGer, frame->EditDes, frame->EditDC, frame->EditGer};
    for (std::size_t i = 0; i < std::size(casos); ++i) {
        const Caso &c = casos[i];
        SCOPED_TRACE(c.nome);
        scripted->clear();
        frame->EditInt->setValue(c.numero);
        frame->EditGer->setText(QString::fromLatin1(c.conta));
        frame->EditVal->setText(QString::fromLatin1(c.valor));
        frame->EditDes->setText(QString::fromLatin1(c.descricao));
        frame->EditDC->setCurrentIndex(c.lado);
        // Enter on the side field finishes the line, which is when the whole line is validated.
        // The refusal is one error sound and a move of the focus, with no message box.
        frame->EditDC->setFocus();
        enter(frame->EditDC);
        EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Error});
        EXPECT_TRUE(scripted->messages.empty());
        EXPECT_EQ(QApplication::focusWidget(), focos[i]);
        EXPECT_EQ(linhasNoDiario(), 0);
    }
}

TEST_F(EntryKeyboardTest, AnAnalyticAccountOrCostCentreTypedInTheGeneralFieldIsResolvedThere)
{
    // The leading spaces in the description are deliberate: the label is expected to show it
    // trimmed, as "Obra A".
    addAccount(Chart::Analitico, QStringLiteral("91"), QStringLiteral("M"), QStringLiteral("  Obra A"));
    // Links analytic account 91 to general account 4511. That link is how typing 91 in the general
    // field ends with 91 in the analytic field and 4511 in its own place.
    firma().exec(QStringLiteral("UPDATE PLA_ANA SET AnaGer = '4511' WHERE AnaCon = '91'"));
    addAccount(Chart::Custos, QStringLiteral("01"), QStringLiteral("M"), QStringLiteral("Oficina"));
    frame->EditGer->setFocus();

    digitar(frame->EditGer, QStringLiteral("91"));
    enter(frame->EditGer);
    EXPECT_EQ(frame->EditAna->text(), QStringLiteral("91"));
    EXPECT_EQ(frame->LabelAna->text(), QStringLiteral("Obra A"));
    EXPECT_EQ(frame->EditGer->text(), QStringLiteral("4511"));
    EXPECT_EQ(QApplication::focusWidget(), frame->EditGer);

    // A cost centre carries no general account here, so its code moves to the cost-centre field
    // and the general field is left empty for the user to fill.
    digitar(frame->EditGer, QStringLiteral("01"));
    enter(frame->EditGer);
    EXPECT_EQ(frame->EditCus->text(), QStringLiteral("01"));
    EXPECT_TRUE(frame->EditGer->text().isEmpty());
    EXPECT_TRUE(scripted->messages.empty());

    // 99 is in none of the charts, and the message that results is the one about analytic
    // accounts.
    digitar(frame->EditGer, QStringLiteral("99"));
    enter(frame->EditGer);
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->lastMessage(), QStringLiteral("Essa conta Analítica não existe ou não é de movimento."));
    EXPECT_EQ(QApplication::focusWidget(), frame->EditGer);
    // Text that is not a code looks the account up by its description.
    int aba = -1;
    int ordem = -1;
    // The handler has to be queued before Enter is pressed, because it answers the dialog that key
    // opens. It records the tab and order the picker was opened with and then picks 4512 through
    // Procura. The two variables start at -1, so they would also betray a dialog that did not
    // open.
    scripted->dialogs.push_back([&](QDialog &d) {
        auto &picker = static_cast<TFormLancamentosSelConta &>(d);
        aba = picker.SpTBXTabControlLancaSelConta->currentIndex();
        ordem = picker.ModoOrdem;
        picker.Procura = QStringLiteral("4512");
        return int(QDialog::Accepted);
    });
    digitar(frame->EditGer, QStringLiteral("equip"));
    enter(frame->EditGer);
    EXPECT_EQ(aba, 1);
    EXPECT_EQ(ordem, 2);
    EXPECT_EQ(frame->EditGer->text(), QStringLiteral("4512"));
    // The picked code is put in the field but not yet resolved, so the label still shows "?" and
    // the focus does not move on to the value.
    EXPECT_EQ(frame->LabelGer->text(), QStringLiteral("?"));
    EXPECT_EQ(QApplication::focusWidget(), frame->EditGer);
}

TEST_F(EntryKeyboardTest, AmendAndDeleteTakeOnlyLinesOfTheWorkingPeriod)
{
    frame->EditInt->setValue(1);
    frame->EditDes->setText(QStringLiteral("x"));
    linha(QStringLiteral("4511"), QStringLiteral("10"), Qt::Key_Plus);
    // Moves the working period to 4 while the table still stands on the line of period 3, which
    // the next assertion confirms. Were the table to move, the buttons would be tried on something
    // else.
    abrirPeriodo(4, false);
    ASSERT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovMes")), 3);

    const std::pair<QPushButton *, QString> casos[] = {
        {frame->BtnEmendarDoc, QStringLiteral("Só pode emendar movimentos dos mês corrente.")},
        {frame->BtnApagarDoc, QStringLiteral("Só pode apagar movimentos dos mês corrente.")}};
    for (const auto &[botao, aviso] : casos) {
        scripted->clear();
        botao->click();
        ASSERT_EQ(scripted->messages.size(), 1u);
        EXPECT_EQ(scripted->lastMessage(), aviso);
        EXPECT_EQ(scripted->messages.back().type, ui::MessageType::Warning);
    }
    scripted->clear();
    frame->DBGridEhLancamentosDblClick();
    EXPECT_EQ(scripted->lastMessage(), QStringLiteral("Só pode emendar movimentos dos mês corrente."));

    // A locked period opens nothing on a double click.
    abrirPeriodo(3, true);
    scripted->clear();
    frame->DBGridEhLancamentosDblClick();
    EXPECT_TRUE(scripted->messages.empty());
}

TEST_F(EntryKeyboardTest, TheDayFieldTakesTheRealLengthOfTheMonth)
{
    struct Caso {
        int ano, periodo, maximo;
    };
    // February gives 29 days in 2024, a leap year, and 28 in 2023. Periods 0, 13 and 14 match no
    // calendar month and allow 31 days.
    for (const Caso c : {Caso{2024, 2, 29}, Caso{2023, 2, 28}, Caso{2024, 4, 30}, Caso{2023, 0, 31}, Caso{2023, 13, 31},
                         Caso{2023, 14, 31}}) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.ano).arg(c.periodo).toStdString());
        abrirPeriodo(c.periodo, false, c.ano);
        EXPECT_EQ(frame->EditDat->UltimoDia(), c.maximo);
        // Going from a longer period to a shorter one must also bring down a day already in the
        // field, such as 31 on entering February.
        EXPECT_LE(frame->EditDat->value(), c.maximo);
    }
}

TEST_F(EntryKeyboardTest, ALockedPeriodCollapsesTheNewDocumentPanel)
{
    // Put there so that the reset on opening a period has something to clear; the check for an
    // empty field would otherwise pass by itself.
    frame->EditGer->setText(QStringLiteral("4511"));
    abrirPeriodo(3, true);
    EXPECT_TRUE(frame->NxFlipPanelNovoDocumento->isHidden());
    EXPECT_FALSE(frame->NxPanel3->isHidden());
    EXPECT_EQ(frame->NxPanel3->text(),
              QStringLiteral("O Mês seleccionado está bloqueado. Não pode fazer lançamentos neste Mês."));
    EXPECT_FALSE(frame->BtnEmendarDoc->isEnabled());
    EXPECT_FALSE(frame->BtnApagarDoc->isEnabled());
    // The window's request to focus the day is declined, since the panel that holds the new line's
    // fields is hidden.
    EXPECT_FALSE(frame->PedidoDaJanela(PedidoFrame::FocoDia, 0));
    // Opening a period resets the new line's fields.
    EXPECT_TRUE(frame->EditGer->text().isEmpty());

    abrirPeriodo(4, false);
    EXPECT_FALSE(frame->NxFlipPanelNovoDocumento->isHidden());
    EXPECT_TRUE(frame->NxPanel3->isHidden());
    EXPECT_TRUE(frame->BtnEmendarDoc->isEnabled());
    EXPECT_TRUE(frame->BtnApagarDoc->isEnabled());
}

TEST_F(EntryKeyboardTest, ErrorSearchFindsTheUnbalancedDocumentAndTheButtonsWalkThem)
{
    // Document 1 unbalanced, document 2 balanced, document 3 unbalanced.
    frame->EditDes->setText(QStringLiteral("x"));
    // Gives document 1 a lone debit of 10, document 2 a debit of 20 closed by "/", and document 3
    // a lone credit of 30. The empty value makes linha() leave the amount to the "/" key.
    for (const auto &[numero, conta, valor, tecla] :
         {std::tuple{1, "4511", "10", Qt::Key_Plus}, std::tuple{2, "4511", "20", Qt::Key_Plus},
          std::tuple{2, "211", "", Qt::Key_Slash}, std::tuple{3, "4512", "30", Qt::Key_Minus}}) {
        // The number is set by hand because it does not move on after an unbalanced document, and
        // the line for document 2 would otherwise join document 1.
        frame->EditInt->setValue(numero);
        linha(QString::fromLatin1(conta), QString::fromLatin1(valor), tecla);
    }
    ASSERT_EQ(linhasNoDiario(), 4);
    scripted->clear();

    frame->IrParaErro(0);
    EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Error});
    EXPECT_TRUE(frame->SpeedButtonErroSeguinte->isEnabled());
    EXPECT_TRUE(frame->SpeedButtonErroAnterior->isEnabled());
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 1);

    // Goes from document 1 straight to 3, passing over the balanced document 2.
    frame->SpeedButtonErroSeguinte->click();
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 3);
    scripted->clear();
    // With no further error ahead, the table stays on document 3 and the sound is Ok rather than
    // Error.
    frame->SpeedButtonErroSeguinte->click();
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 3);
    EXPECT_EQ(scripted->sounds, std::vector<ui::Sound>{ui::Sound::Ok});
    frame->SpeedButtonErroAnterior->click();
    EXPECT_EQ(DM->tbPlaMov.asInteger(QStringLiteral("MovNint")), 1);
}

TEST_F(EntryKeyboardTest, ThePanelAndTheProposedNumberFollowTheFileThatIsOpen)
{
    // Copied before any line is posted, so it serves both as the next year's file and, later, as
    // the backup that is restored over 2024.
    const QString semLinhas = program.filePath(QStringLiteral("UserDB/001/vazio.abs"));
    ASSERT_TRUE(QFile::copy(program.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs")), semLinhas));
    ASSERT_TRUE(QFile::copy(semLinhas, program.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2025.abs"))));
    // Posts a balanced document and asserts that the number, date and debit label were filled.
    // Without that, finding them empty afterwards would not show that the screen had dropped them.
    const auto escreverDocumento = [&](int numero) {
        frame->EditDat->setFocus();
        enter(frame->EditDat);
        frame->EditInt->setValue(numero);
        enter(frame->EditInt);
        enter(frame->EditDia);
        frame->EditDes->setText(QStringLiteral("Venda a dinheiro"));
        linha(QStringLiteral("4511"), QStringLiteral("411,12"), Qt::Key_Plus);
        linha(QStringLiteral("211"), QStringLiteral("411,12"), Qt::Key_Minus);
        ASSERT_EQ(frame->EditInt->value(), numero + 1);
        ASSERT_EQ(frame->LabelDat->text(), QStringLiteral("Data: 31/03/2024"));
        ASSERT_EQ(frame->LabelDeb->text(), QStringLiteral("411,12"));
    };
    // Hides the entry page, lets the caller change the file, and shows the page again. The
    // visibility answer is switched before each request, so the frame finds the two in agreement
    // when it handles it.
    const auto paginaVaiEVolta = [&](const std::function<void()> &entretanto) {
        DM->PaginaDeLancamentosVisivel = [] { return false; };
        frame->PedidoDaJanela(PedidoFrame::PaginaOcultada, 0);
        entretanto();
        DM->PaginaDeLancamentosVisivel = [] { return true; };
        frame->PedidoDaJanela(PedidoFrame::PaginaMostrada, 0);
    };
    const auto semDocumento = [&] {
        EXPECT_EQ(frame->LabelDat->text(), QString());
        EXPECT_EQ(frame->LabelDeb->text(), QStringLiteral("0,00"));
        EXPECT_EQ(frame->LabelDia->text(), QString());
        EXPECT_EQ(frame->EditInt->value(), 0);
    };

    // The next year opened from the companies page.
    escreverDocumento(7);
    paginaVaiEVolta([&] {
        // The connection is closed before the file name changes and the tables are opened again,
        // and the period is applied last, once the new file is there to be read.
        module->DatabaseFirma.Disconnect();
        module->DatabaseFirma.setDatabaseFileName(QStringLiteral("UserDB/001/SNC_Firma001_2025.abs"));
        ASSERT_TRUE(OpenFirmaTables(false));
        abrirPeriodo(3, false, 2025);
    });
    semDocumento();

    // A copy restored over the open year, which is opened again as it was.
    module->DatabaseFirma.Disconnect();
    module->DatabaseFirma.setDatabaseFileName(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"));
    ASSERT_TRUE(OpenFirmaTables(false));
    abrirPeriodo(3, false);
    escreverDocumento(8);
    // File name, year and period are the same as before and abrirPeriodo is not called, so none of
    // them can tell the screen that the content changed. The old document has to go when the page
    // is shown again.
    paginaVaiEVolta([&] {
        module->DatabaseFirma.Disconnect();
        const QString ano = program.filePath(QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"));
        // QFile::copy does not overwrite an existing file, so the year's file must be removed
        // first, and disconnected before that.
        ASSERT_TRUE(QFile::remove(ano));
        ASSERT_TRUE(QFile::copy(semLinhas, ano));
        ASSERT_TRUE(OpenFirmaTables(false));
    });
    semDocumento();
    EXPECT_EQ(linhasNoDiario(), 0);
}
