#include "core/access_keys/chave_acesso.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/form_apagar_item.h"
#include "core/dialogs/resultado_modal.h"
#include "core/main_window/registo_opcoes.h"
#include "core/users/form_tab_users.h"
#include "core/users/regras_utilizadores.h"

#include "login_test_support.h"
#include "main_window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace
{

class UsersFormTest : public ProgramaTemporario
{
protected:
    void SetUp() override
    {
        ProgramaTemporario::SetUp();
        dm = std::make_unique<TDM>();
        dm->DatabaseComum.setDatabaseFileName(QLatin1String(kFicheiroComum));
        GravarUtilizadores(pasta.filePath(QLatin1String(kFicheiroComum)),
                           {{QStringLiteral("NORMAL"), QString(), false},
                            {QStringLiteral("Ana"), QStringLiteral("abc"), false},
                            {QStringLiteral("SUPERVISOR"), QString(), true}});
        dm->DatabaseComum.Connect();
        dm->tbUsers.open();
        ID->Supervisor = true;
        form = std::make_unique<TFormTabUsers>();
    }
    void TearDown() override
    {
        form.reset();
        dm.reset();
        ProgramaTemporario::TearDown();
    }

    db::Cursor &users() { return dm->tbUsers; }
    QString chaveGuardada(const QString &nome)
    {
        return dm->DatabaseComum.database()
            .scalar(QStringLiteral("SELECT uChave FROM Utilizadores WHERE uNome = :n COLLATE PTCI"), {{"n", nome}})
            .toString();
    }
    int contagem()
    {
        return dm->DatabaseComum.database().scalar(QStringLiteral("SELECT count(*) FROM Utilizadores")).toInt();
    }
    void irPara(const QString &nome) { ASSERT_TRUE(users().findKey({nome})); }

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TFormTabUsers> form;
};

TEST_F(UsersFormTest, OnlyASupervisorGetsTheEditingControls)
{
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormTabUsers")));
    for (const bool supervisor : {false, true}) {
        SCOPED_TRACE(supervisor ? "supervisor" : "other user");
        ID->Supervisor = supervisor;
        form->FormShow();
        for (QWidget *w : {static_cast<QWidget *>(form->BtnInserir), static_cast<QWidget *>(form->BtnEmendar),
                           static_cast<QWidget *>(form->BtnApagar), static_cast<QWidget *>(form->EditNome),
                           static_cast<QWidget *>(form->EditChave), static_cast<QWidget *>(form->CheckBoxSuper)})
            EXPECT_EQ(w->isEnabled(), supervisor) << w->objectName().toStdString();
        EXPECT_FALSE(form->btnGravar->isEnabled());
        EXPECT_FALSE(form->btnCancelar->isEnabled());
        EXPECT_TRUE(form->EditNome->isReadOnly());
        EXPECT_TRUE(form->EditChave->isReadOnly());
        EXPECT_TRUE(form->DBGridEh_Users->isEnabled());
        EXPECT_EQ(form->DBGridEh_Users->model()->rowCount(), 3);
    }

    // The handlers themselves refuse anyone else, too.
    ID->Supervisor = false;
    irPara(QStringLiteral("Ana"));
    form->BtnInserirClick(1);
    form->BtnInserirClick(2);
    form->BtnApagarClick();
    EXPECT_EQ(users().state(), db::CursorState::Browse);
    EXPECT_EQ(contagem(), 3);
    EXPECT_TRUE(respostas->shownDialogs.empty());
}

TEST_F(UsersFormTest, AKeyIsNeverShownAndKeptUnlessTyped)
{
    form->FormShow();
    form->BtnInserirClick(1);
    EXPECT_FALSE(form->EditNome->isReadOnly());
    EXPECT_FALSE(form->BtnInserir->isEnabled());
    EXPECT_TRUE(form->btnGravar->isEnabled());
    form->EditNome->setText(QStringLiteral("Rui"));
    form->EditChave->setText(QStringLiteral("xyz"));
    form->btnGravarClick(1);
    EXPECT_EQ(users().state(), db::CursorState::Browse);
    EXPECT_TRUE(form->EditChave->text().isEmpty());
    EXPECT_FALSE(form->btnGravar->isEnabled());
    const QString hash = chaveGuardada(QStringLiteral("Rui"));
    EXPECT_TRUE(ChaveAcessoCorresponde(QStringLiteral("XYZ"), hash));

    irPara(QStringLiteral("Rui"));
    form->BtnInserirClick(2);
    EXPECT_TRUE(form->EditChave->text().isEmpty());
    EXPECT_TRUE(form->EditNome->isReadOnly());
    EXPECT_FALSE(form->EditChave->isReadOnly());
    form->CheckBoxSuper->setChecked(true);
    form->btnGravarClick(1);
    EXPECT_EQ(chaveGuardada(QStringLiteral("Rui")), hash);
    EXPECT_TRUE(form->CheckBoxSuper->isChecked());

    // The empty key is a visible choice.
    form->BtnInserirClick(2);
    form->CheckBoxChaveVazia->setChecked(true);
    form->btnGravarClick(1);
    EXPECT_TRUE(ChaveAcessoCorresponde(QString(), chaveGuardada(QStringLiteral("Rui"))));
    EXPECT_TRUE(respostas->messages.empty());
}

TEST_F(UsersFormTest, ADuplicateNameKeepsTheNewRowUntilCancelled)
{
    form->FormShow();
    form->BtnInserirClick(1);
    form->EditNome->setText(QStringLiteral("ana"));
    form->btnGravarClick(1);
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Já existe um utilizador com esse nome. Por favor \r\nintroduza um nome válido."));
    EXPECT_EQ(users().state(), db::CursorState::Insert);
    EXPECT_TRUE(form->btnGravar->isEnabled());

    form->btnGravarClick(2);
    EXPECT_EQ(users().state(), db::CursorState::Browse);
    EXPECT_FALSE(form->btnGravar->isEnabled());
    EXPECT_EQ(contagem(), 3);

    // An empty name is refused with the row still open.
    form->BtnInserirClick(1);
    form->btnGravarClick(1);
    EXPECT_EQ(users().state(), db::CursorState::Insert);
    EXPECT_EQ(respostas->lastMessage(), QString::fromUtf8(kTextoNomeVazio));
    // Closing the dialog cancels what was pending.
    form->done(QDialog::Rejected);
    EXPECT_EQ(users().state(), db::CursorState::Browse);
    EXPECT_EQ(contagem(), 3);
}

TEST_F(UsersFormTest, ProtectedUsersWarnAndOthersAskBeforeDeleting)
{
    form->FormShow();
    irPara(QStringLiteral("normal"));
    form->BtnApagarClick();
    ASSERT_EQ(respostas->shownDialogs.size(), 1u);
    EXPECT_EQ(respostas->shownDialogs.back().className, QStringLiteral("TFormAvisoRed"));
    EXPECT_EQ(contagem(), 3);

    // Keeping is the default answer.
    irPara(QStringLiteral("Ana"));
    form->BtnApagarClick();
    EXPECT_EQ(contagem(), 3);

    QStringList visto;
    respostas->dialogs.push_back([&visto](QDialog &d) {
        auto &c = static_cast<TFormApagarItem &>(d);
        visto << c.LabelItem->text() << c.LabelQuestion->text() << c.LabelDesc->text();
        return CodigoModal(ui::ModalResult::Yes);
    });
    form->BtnApagarClick();
    EXPECT_EQ(visto, (QStringList{QStringLiteral("Utilizador:"), QStringLiteral("Deseja apagar este utilizador ?"),
                                  QStringLiteral("Ana")}));
    EXPECT_EQ(contagem(), 2);
    EXPECT_TRUE(chaveGuardada(QStringLiteral("Ana")).isEmpty());
}

TEST_F(UsersFormTest, TypingInTheGridFindsTheUserByName)
{
    form->FormShow();
    irPara(QStringLiteral("NORMAL"));
    QTest::keyClicks(form->DBGridEh_Users, QStringLiteral("su"));
    EXPECT_EQ(form->TextoProcura(), QStringLiteral("su"));
    EXPECT_EQ(users().asString(QStringLiteral("uNome")), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(form->DBGridEh_Users->currentIndex().row(), 2);
    EXPECT_EQ(form->EditNome->text(), QStringLiteral("SUPERVISOR"));
    EXPECT_TRUE(form->CheckBoxSuper->isChecked());

    QTest::keyClick(form->DBGridEh_Users, Qt::Key_Backspace);
    QTest::keyClick(form->DBGridEh_Users, Qt::Key_Backspace);
    QTest::keyClicks(form->DBGridEh_Users, QStringLiteral("AN"));
    EXPECT_EQ(users().asString(QStringLiteral("uNome")), QStringLiteral("Ana"));
    EXPECT_EQ(form->DBGridEh_Users->model()->data(form->DBGridEh_Users->model()->index(2, 1)).toString(),
              QStringLiteral("Sim"));
}

} // namespace
