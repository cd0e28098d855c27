#include "core/database/data_set_editing.h"
#include "core/database/tdm.h"
#include "platform/db/transaction.h"

#include "database_test_fixture.h"
#include "support/scoped_install.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{

// Edits, posts and deletes through real cursors while a second connection
// to the same file plays the other program.
class DatabaseEditing : public DatabaseModuleTest
{
protected:
    void SetUp() override
    {
        DatabaseModuleTest::SetUp();
        module->DatabaseComum.Connect();
        outro.open(path(kFicheiroComum), db::OpenMode::Shared);
        semearDiarios();
    }

    void TearDown() override
    {
        outro.close();
        DatabaseModuleTest::TearDown();
    }

    // Three journals, the table open on the first.
    void semearDiarios()
    {
        db::Cursor &t = module->tbTabDia;
        t.close();
        comum().exec(QStringLiteral("DELETE FROM Tab_Diarios"));
        for (const auto &[codigo, nome] : {std::pair{10, "Caixa"}, {20, "Bancos"}, {30, "Vendas"}})
            comum().exec(QStringLiteral("INSERT INTO Tab_Diarios (DiaCod, DiaDes) VALUES (:c, :d)"),
                         {{QStringLiteral(":c"), codigo}, {QStringLiteral(":d"), QString::fromUtf8(nome)}});
        t.open();
    }

    db::Database &comum() { return module->DatabaseComum.database(); }

    void outroMuda(int codigo, const QString &nome)
    {
        outro.exec(QStringLiteral("UPDATE Tab_Diarios SET DiaDes = :d WHERE DiaCod = :c"),
                   {{QStringLiteral(":c"), codigo}, {QStringLiteral(":d"), nome}});
    }
    void outroApaga(int codigo)
    {
        outro.exec(QStringLiteral("DELETE FROM Tab_Diarios WHERE DiaCod = :c"), {{QStringLiteral(":c"), codigo}});
    }
    QString guardado(int codigo)
    {
        return comum()
            .scalar(QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = :c"),
                    {{QStringLiteral(":c"), codigo}})
            .toString();
    }

    db::Database outro;
};

TEST_F(DatabaseEditing, RowsChangedOrDeletedByAnotherProgramAreReadAgainAsTheHandlersSay)
{
    db::Cursor &t = module->tbTabDia;
    enum class Op { Editar, Gravar, Apagar };
    struct Case {
        const char *nome;
        Op op;
        bool outroApagou; // else changed the row to "Caixa geral"
        bool resultado;
        const char *mensagem; // empty: none
        db::CursorState estado;
        qint64 linhas;
    } cases[] = {
        // Editing reads the stored row: a change is simply picked up.
        {"edit changed", Op::Editar, false, true, "", db::CursorState::Edit, 3},
        {"edit deleted", Op::Editar, true, false,
         "O registo que está a tentar editar foi apagado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.",
         db::CursorState::Browse, 2},
        // Found only when posting: the row is read again and edited anew.
        {"post changed", Op::Gravar, false, false,
         "O registo que está a tentar editar foi modificado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.",
         db::CursorState::Edit, 3},
        {"post deleted", Op::Gravar, true, false,
         "O registo que está a tentar editar foi apagado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.",
         db::CursorState::Browse, 2},
        {"delete changed", Op::Apagar, false, false,
         "O registo que está a tentar apagar foi modificado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.\r\n\r\nSe ainda desejar apagar o registo, tente novamente.",
         db::CursorState::Browse, 3},
        {"delete deleted", Op::Apagar, true, false,
         "O registo que está a tentar apagar foi apagado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.",
         db::CursorState::Browse, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        semearDiarios();
        ASSERT_TRUE(t.findKey({10}));
        if (c.op == Op::Gravar) {
            ASSERT_TRUE(module->Editar(t));
            t.setString(QStringLiteral("DiaDes"), QStringLiteral("Caixa minha"));
        }
        if (c.outroApagou)
            outroApaga(10);
        else
            outroMuda(10, QStringLiteral("Caixa geral"));
        scripted->clear();

        bool feito = false;
        switch (c.op) {
        case Op::Editar:
            feito = module->Editar(t);
            break;
        case Op::Gravar:
            feito = module->Gravar(t);
            break;
        case Op::Apagar:
            feito = module->Apagar(t);
            break;
        }
        EXPECT_EQ(feito, c.resultado);
        if (*c.mensagem) {
            ASSERT_EQ(scripted->messages.size(), 1u);
            EXPECT_EQ(scripted->lastMessage(), QString::fromUtf8(c.mensagem));
            EXPECT_EQ(scripted->messages.front().caption, QStringLiteral(" Erro: Registo desactualizado"));
            EXPECT_EQ(scripted->messages.front().type, ui::MessageType::Warning);
        } else {
            EXPECT_TRUE(scripted->messages.empty());
        }
        EXPECT_EQ(t.state(), c.estado);
        EXPECT_EQ(t.recordCount(), c.linhas);
        if (!c.outroApagou) {
            // The other program's values are on screen now, and trying
            // again works on them.
            EXPECT_EQ(t.asString(QStringLiteral("DiaDes")), QStringLiteral("Caixa geral"));
            if (c.op == Op::Apagar) {
                EXPECT_TRUE(module->Apagar(t));
                EXPECT_TRUE(guardado(10).isEmpty());
            } else {
                t.setString(QStringLiteral("DiaDes"), QStringLiteral("Caixa minha"));
                EXPECT_TRUE(module->Gravar(t));
                EXPECT_EQ(guardado(10), QStringLiteral("Caixa minha"));
            }
        }
    }
}

// Answers like the scripted responder, and lets the test act while a
// message is up (as the other program would finish meanwhile).
class InteractionWithHook : public ScriptedInteraction
{
public:
    std::function<void(int)> aoMostrar; // the message's number, from 1
    ui::ModalResult message(const ui::MessageRequest &request) override
    {
        if (aoMostrar)
            aoMostrar(int(messages.size()) + 1);
        return ScriptedInteraction::message(request);
    }
};

TEST_F(DatabaseEditing, LockedFileOnPostAsksAndRetriesOnlyOnYes)
{
    comum().setBusyTimeout(20);
    struct Case {
        std::vector<ui::ModalResult> respostas;
        int libertaNaMensagem; // 0: the other program keeps its lock
        bool gravado;
        size_t mensagens;
    } cases[] = {
        {{ui::ModalResult::No}, 0, false, 1},
        {{ui::ModalResult::Yes, ui::ModalResult::No}, 0, false, 2},
        {{ui::ModalResult::Yes}, 1, true, 1},
    };
    int codigo = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(codigo);
        auto own = std::make_unique<InteractionWithHook>();
        InteractionWithHook &respostas = *own;
        const ScopedInstall<std::unique_ptr<ui::Interaction>> instalada(ui::installInteraction, std::move(own));
        respostas.answers.assign(c.respostas.begin(), c.respostas.end());

        auto segurando = std::make_unique<db::Transaction>(outro);
        outro.exec(QStringLiteral("UPDATE Tab_Diarios SET DiaDes = DiaDes WHERE DiaCod = 20"));
        respostas.aoMostrar = [&](int n) {
            if (n == c.libertaNaMensagem)
                segurando.reset();
        };

        db::Cursor &t = module->tbTabDia;
        t.insert();
        t.setInteger(QStringLiteral("DiaCod"), codigo);
        t.setString(QStringLiteral("DiaDes"), QStringLiteral("Compras"));
        EXPECT_EQ(module->Gravar(t), c.gravado);
        ASSERT_EQ(respostas.messages.size(), c.mensagens);
        for (const ui::MessageRequest &m : respostas.messages) {
            EXPECT_EQ(m.text,
                      QStringLiteral("O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação novamente ?"));
            EXPECT_EQ(m.caption, QStringLiteral(" Erro: Ficheiro bloqueado"));
            EXPECT_EQ(m.buttons, ui::Button::Yes | ui::Button::No);
        }
        segurando.reset();
        // A refused post keeps the user's row in the editor.
        EXPECT_EQ(t.state(), c.gravado ? db::CursorState::Browse : db::CursorState::Insert);
        EXPECT_EQ(guardado(codigo), c.gravado ? QStringLiteral("Compras") : QString());
        t.cancel();
        ++codigo;
    }
}

TEST_F(DatabaseEditing, DuplicateKeysShowTheMessageOfTheirTableAndKeepTheNewRow)
{
    module->DatabaseFirma.Connect();
    const QString conta =
        module->DatabaseFirma.database().scalar(QStringLiteral("SELECT PlaCon FROM PLA_GER LIMIT 1")).toString();
    ASSERT_FALSE(conta.isEmpty());
    comum().exec(QStringLiteral("INSERT INTO Utilizadores (uNome) VALUES (:n)"),
                 {{QStringLiteral(":n"), QStringLiteral("José")}});

    struct Case {
        db::Cursor *tabela;
        QVariantMap valores;
        const char *texto;
    } cases[] = {
        {&module->tbPlaGer,
         {{QStringLiteral("PlaTip"), QStringLiteral("M")}, {QStringLiteral("PlaCon"), conta}},
         "Já existe uma conta com esse número. Por favor \r\nintroduza uma conta válida."},
        {&module->tbUsers,
         {{QStringLiteral("uNome"), QStringLiteral("JOSÉ")}},
         "Já existe um utilizador com esse nome. Por favor \r\nintroduza um nome válido."},
        {&module->tbTabDia,
         {{QStringLiteral("DiaCod"), 20}, {QStringLiteral("DiaDes"), QStringLiteral("Outro")}},
         "Já existe um registo com esse código. Por favor \r\nintroduza um código válido e tente novamente."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.texto);
        db::Cursor &t = *c.tabela;
        if (!t.isOpen())
            t.open();
        const qint64 antes = t.recordCount();
        t.insert();
        for (auto it = c.valores.cbegin(); it != c.valores.cend(); ++it)
            t.setValue(it.key(), it.value());
        scripted->clear();
        EXPECT_FALSE(module->Gravar(t));
        ASSERT_EQ(scripted->messages.size(), 1u);
        EXPECT_EQ(scripted->lastMessage(), QString::fromUtf8(c.texto));
        EXPECT_EQ(scripted->messages.front().caption, QStringLiteral(" Erro: Código repetido"));
        EXPECT_EQ(scripted->messages.front().type, ui::MessageType::Error);
        EXPECT_EQ(t.state(), db::CursorState::Insert);
        t.cancel();
        EXPECT_EQ(t.recordCount(), antes);
    }
}

} // namespace
