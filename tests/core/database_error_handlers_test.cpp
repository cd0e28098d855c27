#include "core/database/table_error_handlers.h"
#include "core/database/tdm.h"
#include "platform/db/transaction.h"

#include "database_test_fixture.h"

#include <gtest/gtest.h>

namespace
{

using Kind = db::Error::Kind;
using Op = DataSetOperation;

const ui::Buttons kYesNo = ui::Button::Yes | ui::Button::No;
const ui::Buttons kOk = ui::Button::Ok;

TEST(DatabaseErrorHandlers, EachOperationAndErrorGivesItsMessageAndAction)
{
    struct Case {
        Op op;
        Kind kind;
        const char *dataSet;
        const char *text;
        ui::MessageType type;
        ui::Buttons buttons;
        const char *caption;
        DataAction action;
    } cases[] = {
        {Op::Delete, Kind::FileLocked, "tbTabDia",
         "O ficheiro está bloqueado por outro utilizador.\r\n\r\nDeseja tentar apagar o registo novamente ?",
         ui::MessageType::Warning, kYesNo, " Erro: Ficheiro bloqueado", DataAction::Retry},
        {Op::Delete, Kind::RecordDeleted, "tbTabDia",
         "O registo que está a tentar apagar foi apagado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.",
         ui::MessageType::Warning, kOk, " Erro: Registo desactualizado", DataAction::RefreshAbort},
        {Op::Delete, Kind::RecordChanged, "tbTabDia",
         "O registo que está a tentar apagar foi modificado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.\r\n\r\nSe ainda desejar apagar o registo, tente novamente.",
         ui::MessageType::Warning, kOk, " Erro: Registo desactualizado", DataAction::RefreshAbort},
        {Op::Edit, Kind::FileLocked, "tbPlaGer",
         "O ficheiro está bloqueado por outro utilizador.\r\n\r\nDeseja tentar editar o registo novamente ?",
         ui::MessageType::Warning, kYesNo, " Erro: Ficheiro bloqueado", DataAction::Retry},
        // A deleted record is not edited again: the refresh leaves the data
        // set on another record.
        {Op::Edit, Kind::RecordDeleted, "tbPlaGer",
         "O registo que está a tentar editar foi apagado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.",
         ui::MessageType::Warning, kOk, " Erro: Registo desactualizado", DataAction::RefreshAbort},
        {Op::Edit, Kind::RecordChanged, "tbPlaGer",
         "O registo que está a tentar editar foi modificado por outro utilizador.\r\n\r\nO ficheiro irá agora ser "
         "actualizado.",
         ui::MessageType::Warning, kOk, " Erro: Registo desactualizado", DataAction::RefreshRetry},
        {Op::Post, Kind::DuplicateKey, "tbPlaGer",
         "Já existe uma conta com esse número. Por favor \r\nintroduza uma conta válida.", ui::MessageType::Error, kOk,
         " Erro: Código repetido", DataAction::Abort},
        {Op::Post, Kind::DuplicateKey, "tbUsers",
         "Já existe um utilizador com esse nome. Por favor \r\nintroduza um nome válido.", ui::MessageType::Error, kOk,
         " Erro: Código repetido", DataAction::Abort},
        {Op::Post, Kind::DuplicateKey, "tbPlaGerAOouMZ",
         "Já existe um registo com esse código. Por favor \r\nintroduza um código válido e tente novamente.",
         ui::MessageType::Error, kOk, " Erro: Código repetido", DataAction::Abort},
        {Op::Post, Kind::FileLocked, "tbTabLan",
         "O ficheiro encontra-se bloqueado. \r\n\r\nDeseja tentar a operação novamente ?", ui::MessageType::Warning,
         kYesNo, " Erro: Ficheiro bloqueado", DataAction::Retry},
        // Anything else: the error's own message.
        {Op::Post, Kind::RecordChanged, "tbTabLan", "a mensagem do erro", ui::MessageType::Error, kOk, "",
         DataAction::Abort},
        {Op::Delete, Kind::DuplicateKey, "tbTabLan", "a mensagem do erro", ui::MessageType::Error, kOk, "",
         DataAction::Abort},
        {Op::Edit, Kind::ReadOnly, "tbTabLan", "a mensagem do erro", ui::MessageType::Error, kOk, "",
         DataAction::Abort},
    };
    for (const Case &c : cases) {
        const DataErrorReaction r =
            ReacaoAoErroDeDados(c.op, c.kind, QString::fromUtf8(c.dataSet), QStringLiteral("a mensagem do erro"));
        const std::string what =
            std::string(c.dataSet) + " " + std::to_string(int(c.op)) + "/" + std::to_string(int(c.kind));
        EXPECT_EQ(r.text, QString::fromUtf8(c.text)) << what;
        EXPECT_EQ(r.type, c.type) << what;
        EXPECT_EQ(r.buttons, c.buttons) << what;
        EXPECT_EQ(r.caption, QString::fromUtf8(c.caption)) << what;
        EXPECT_EQ(r.action, c.action) << what;
        EXPECT_EQ(r.ownMessage, QByteArray(c.text) == "a mensagem do erro") << what;
        // No is always the end of it.
        if (c.buttons.testFlag(ui::Button::Yes)) {
            EXPECT_EQ(AccaoDaResposta(r, ui::ModalResult::Yes), c.action) << what;
            EXPECT_EQ(AccaoDaResposta(r, ui::ModalResult::No), DataAction::Abort) << what;
        } else {
            EXPECT_EQ(AccaoDaResposta(r, ui::ModalResult::Ok), c.action) << what;
        }
    }
}

using DatabaseErrorHandlersOnFiles = DatabaseModuleTest;

// Catches the error a write throws.
template <class F> db::Error errorOf(F &&write)
{
    try {
        write();
    } catch (const db::Error &e) {
        return e;
    }
    return db::Error(Kind::Other, QStringLiteral("nenhum erro"));
}

TEST_F(DatabaseErrorHandlersOnFiles, DuplicateKeysShowTheMessageOfTheirTable)
{
    module->DatabaseComum.Connect();
    module->DatabaseFirma.Connect();
    db::Database &comum = module->DatabaseComum.database();
    db::Database &firma = module->DatabaseFirma.database();

    const QString conta = firma.scalar(QStringLiteral("SELECT PlaCon FROM PLA_GER LIMIT 1")).toString();
    ASSERT_FALSE(conta.isEmpty());
    comum.exec(QStringLiteral("INSERT INTO Utilizadores (uNome) VALUES (:n)"),
               {{QStringLiteral(":n"), QStringLiteral("José")}});
    comum.exec(QStringLiteral("INSERT INTO Tab_Diarios (DiaCod, DiaDes) VALUES (:c, :d)"),
               {{QStringLiteral(":c"), 77}, {QStringLiteral(":d"), QStringLiteral("Caixa")}});

    struct Case {
        db::Error error;
        const char *dataSet;
        const char *starts;
    } cases[] = {
        {errorOf([&] {
             firma.exec(QStringLiteral("INSERT INTO PLA_GER (PlaTip, PlaCon) VALUES (:t, :c)"),
                        {{QStringLiteral(":t"), QStringLiteral("M")}, {QStringLiteral(":c"), conta}});
         }),
         "tbPlaGer", "Já existe uma conta com esse número."},
        // Users differ in more than letter case (beyond ASCII, the data
        // layer's writing keeps to that).
        {errorOf([&] {
             comum.insert(QStringLiteral("Utilizadores"), {{QStringLiteral("uNome"), QStringLiteral("JOSÉ")}});
         }),
         "tbUsers", "Já existe um utilizador com esse nome."},
        {errorOf([&] {
             comum.exec(QStringLiteral("INSERT INTO Tab_Diarios (DiaCod, DiaDes) VALUES (:c, :d)"),
                        {{QStringLiteral(":c"), 77}, {QStringLiteral(":d"), QStringLiteral("Bancos")}});
         }),
         "tbTabDia", "Já existe um registo com esse código."},
    };
    for (const Case &c : cases) {
        ASSERT_EQ(c.error.kind(), Kind::DuplicateKey) << c.error.message().toStdString();
        scripted->clear();
        EXPECT_EQ(module->TablePostError(c.error, QString::fromUtf8(c.dataSet)), DataAction::Abort);
        ASSERT_EQ(scripted->messages.size(), 1u);
        EXPECT_TRUE(scripted->lastMessage().startsWith(QString::fromUtf8(c.starts))) << c.dataSet;
        EXPECT_EQ(scripted->messages.front().caption, QStringLiteral(" Erro: Código repetido"));
    }
}

TEST_F(DatabaseErrorHandlersOnFiles, LockedFileAsksWhetherToRetry)
{
    module->DatabaseComum.Connect();
    db::Database &comum = module->DatabaseComum.database();
    comum.setBusyTimeout(20);

    // Another connection in the middle of writing.
    db::Database other;
    other.open(path(kFicheiroComum), db::OpenMode::Shared);
    db::Transaction holding(other);
    other.exec(QStringLiteral("DELETE FROM Tab_Diarios"));

    const db::Error locked = errorOf([&] {
        comum.exec(QStringLiteral("INSERT INTO Tab_Diarios (DiaCod, DiaDes) VALUES (:c, :d)"),
                   {{QStringLiteral(":c"), 78}, {QStringLiteral(":d"), QStringLiteral("Vendas")}});
    });
    ASSERT_EQ(locked.kind(), Kind::FileLocked) << locked.message().toStdString();

    struct Case {
        DataAction (TDM::*handler)(const db::Error &, const QString &);
        ui::ModalResult answer;
        DataAction expected;
        const char *starts;
    } cases[] = {
        {&TDM::TablePostError, ui::ModalResult::Yes, DataAction::Retry, "O ficheiro encontra-se bloqueado."},
        {&TDM::TablePostError, ui::ModalResult::No, DataAction::Abort, "O ficheiro encontra-se bloqueado."},
        {&TDM::TableEditError, ui::ModalResult::Yes, DataAction::Retry, "O ficheiro está bloqueado"},
        {&TDM::TableDeleteError, ui::ModalResult::No, DataAction::Abort, "O ficheiro está bloqueado"},
    };
    for (const Case &c : cases) {
        scripted->clear();
        scripted->answers.push_back(c.answer);
        EXPECT_EQ((module.get()->*c.handler)(locked, QStringLiteral("tbTabDia")), c.expected);
        ASSERT_EQ(scripted->messages.size(), 1u);
        EXPECT_TRUE(scripted->lastMessage().startsWith(QString::fromUtf8(c.starts)));
        EXPECT_EQ(scripted->messages.front().caption, QStringLiteral(" Erro: Ficheiro bloqueado"));
    }

    // Once the other program is done, the retried write goes through.
    holding.rollback();
    comum.exec(QStringLiteral("INSERT INTO Tab_Diarios (DiaCod, DiaDes) VALUES (:c, :d)"),
               {{QStringLiteral(":c"), 78}, {QStringLiteral(":d"), QStringLiteral("Vendas")}});
}

TEST_F(DatabaseErrorHandlersOnFiles, WritingToAReadOnlyFileIsExplained)
{
    module->DatabaseComum.setMode(db::OpenMode::ReadOnly);
    module->DatabaseComum.Connect();
    const db::Error readOnly =
        errorOf([&] { module->DatabaseComum.database().exec(QStringLiteral("DELETE FROM Tab_Diarios")); });
    ASSERT_EQ(readOnly.kind(), Kind::ReadOnly);

    EXPECT_TRUE(MostrarErroSoDeLeitura(readOnly));
    ASSERT_EQ(scripted->messages.size(), 1u);
    EXPECT_EQ(scripted->lastMessage(),
              QStringLiteral("O ficheiro ou registo que está a tentar aceder é só de leitura:\r\n\r\n1) Está outro "
                             "utilizador ou processo a aceder ao ficheiro em\r\n     modo exclusivo (por exemplo, "
                             "manutenção de ficheiros)."));
    EXPECT_EQ(scripted->messages.front().caption, QLatin1Char(' ') + readOnly.message());
    EXPECT_EQ(scripted->messages.front().type, ui::MessageType::Warning);

    // Any other error is left to the general error report.
    EXPECT_FALSE(MostrarErroSoDeLeitura(db::Error(Kind::FileLocked, QStringLiteral("bloqueado"))));
    EXPECT_FALSE(MostrarErroSoDeLeitura(std::runtime_error("outro")));
    EXPECT_EQ(scripted->messages.size(), 1u);
}

} // namespace
