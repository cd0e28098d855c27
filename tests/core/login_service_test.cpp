/*
 * Logs in against a common database file seeded with three known users and checks the result, the
 * session and the state of the two connections. The seed goes in through a separate exclusive
 * connection, and each attempt then runs a new login service on the module's own databases and
 * user table. Since those databases outlive the service, one attempt's connection state carries
 * over to the next. The last test needs no database and covers how a session is recorded and
 * shown.
 */
#include "core/database/program_paths.h"
#include "core/id/tid.h"
#include "core/login/login_service.h"

#include "database_test_fixture.h"
#include "login_test_support.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

class LoginServiceTest : public DatabaseModuleTest
{
protected:
    void SetUp() override
    {
        DatabaseModuleTest::SetUp();
        // The insertion order differs from the name order on purpose of the numbers: by name Ana
        // is 1, NORMAL 2 and SUPERVISOR 3, and those are the user numbers expected below.
        GravarUtilizadores(path(kFicheiroComum), {{QStringLiteral("NORMAL"), QString(), false},
                                                  {QStringLiteral("Ana"), QStringLiteral("abc"), false},
                                                  {QStringLiteral("SUPERVISOR"), QStringLiteral("Chefe"), true}});
    }

    // Makes one login attempt with a new service and keeps a copy of its session, because the
    // service is gone once this returns.
    ResultadoLogin entrar(const QString &nome, const QString &chave)
    {
        LoginService servico(module->DatabaseComum, module->DatabaseFirma, module->tbUsers);
        const ResultadoLogin r = servico.check(nome, chave);
        sessao = servico.sessao();
        return r;
    }

    SessaoUtilizador sessao;
};

struct CasoLogin {
    const char *nome;
    const char *chave;
    ResultadoLogin esperado;
    const char *nomeGuardado; // the session's name when Ok
    int numero;               // the user's position in name order when Ok
};

TEST_F(LoginServiceTest, ChecksNameAndKeyAsTheLoginCompares)
{
    const CasoLogin casos[] = {
        // An empty form is the user "Normal", with an empty key.
        {"", "", ResultadoLogin::Ok, "NORMAL", 2},
        {"normal", "", ResultadoLogin::Ok, "NORMAL", 2},
        // A lone blank pads to the same 20 blanks as an empty key.
        {"Normal", " ", ResultadoLogin::Ok, "NORMAL", 2},
        {"Normal", "x", ResultadoLogin::ChaveErrada, "", 0},
        // A name of blanks is not empty: no "Normal" in its place.
        {" ", "", ResultadoLogin::SemUtilizador, "", 0},
        {"Rui", "", ResultadoLogin::SemUtilizador, "", 0},
        // Names and keys regardless of letter case.
        {"ANA", "abc", ResultadoLogin::Ok, "Ana", 1},
        {"ana", "ABC", ResultadoLogin::Ok, "Ana", 1},
        {"Ana", "abd", ResultadoLogin::ChaveErrada, "", 0},
        {"Ana", "", ResultadoLogin::ChaveErrada, "", 0},
        {"Ana", "abc ", ResultadoLogin::Ok, "Ana", 1},
        {"supervisor", "CHEFE", ResultadoLogin::Ok, "SUPERVISOR", 3},
    };
    for (const CasoLogin &c : casos) {
        SCOPED_TRACE(std::string("name '") + c.nome + "' key '" + c.chave + "'");
        sessao = {};
        EXPECT_EQ(entrar(QString::fromUtf8(c.nome), QString::fromUtf8(c.chave)), c.esperado);
        if (c.esperado == ResultadoLogin::Ok) {
            EXPECT_EQ(sessao.NomeUtilizador, QString::fromUtf8(c.nomeGuardado));
            EXPECT_EQ(sessao.NumeroUtilizador, c.numero);
            // SUPERVISOR, third by name, is the one seeded user with the flag set.
            EXPECT_EQ(sessao.Supervisor, c.numero == 3);
        }
    }
    EXPECT_TRUE(module->DatabaseComum.Connected());
}

TEST_F(LoginServiceTest, AStoredKeyThatIsNoHashMatchesNothing)
{
    {
        // The inner block ends this exclusive connection before the logins below need the file.
        db::Database comum;
        comum.open(path(kFicheiroComum), db::OpenMode::Exclusive);
        // Blanks go where the hash belongs. A comparison in clear would accept an empty key here,
        // since it pads to blanks too.
        comum.exec(QStringLiteral("UPDATE Utilizadores SET uChave = :c WHERE uNome = 'NORMAL'"),
                   {{"c", QStringLiteral("                    ")}});
    }
    EXPECT_EQ(entrar(QString(), QString()), ResultadoLogin::ChaveErrada);
    EXPECT_EQ(entrar(QStringLiteral("Normal"), QStringLiteral("                    ")), ResultadoLogin::ChaveErrada);
}

TEST_F(LoginServiceTest, ACommonFileHeldExclusivelyElsewhereLeavesBothConnectionsClosed)
{
    OtherProgram outro;
    ASSERT_EQ(outro.start(path(kFicheiroComum), QStringLiteral("exclusive")), QStringLiteral("open"));
    // Starting from read-only makes the Shared mode expected below a proof that the login itself
    // set it, even though the attempt failed.
    module->DatabaseComum.setMode(db::OpenMode::ReadOnly);

    EXPECT_EQ(entrar(QString(), QString()), ResultadoLogin::AcessoRestrito);
    EXPECT_FALSE(module->DatabaseComum.Connected());
    EXPECT_FALSE(module->DatabaseFirma.Connected());
    EXPECT_EQ(module->DatabaseComum.mode(), db::OpenMode::Shared);

    // Once the other program lets go, the next attempt connects afresh.
    outro.stop();
    EXPECT_EQ(entrar(QString(), QString()), ResultadoLogin::Ok);
}

TEST(LoginSession, IsRecordedWithoutKeyMaterialAndShownInTheStatusBar)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    auto id = TID::Create(QStringLiteral("Teste"), 20150301, QStringLiteral("8.1.11"), pasta.path());
    // An old key is put in first, so that finding it empty afterwards shows that recording the
    // session clears it.
    id->ChaveUtilizador = QStringLiteral("antiga");
    RegistarSessao(*id, {7, QStringLiteral("Ana"), true});
    EXPECT_EQ(id->NumeroUtilizador, 7);
    EXPECT_EQ(id->NomeUtilizador, QStringLiteral("Ana"));
    EXPECT_EQ(id->Posto, 1);
    EXPECT_TRUE(id->Supervisor);
    EXPECT_TRUE(id->ChaveUtilizador.isEmpty());

    // The trailing asterisk marks a supervisor; the next case has none.
    EXPECT_EQ(LegendaUtilizador(7, 1, true), QStringLiteral("U:7 P:1 *"));
    EXPECT_EQ(LegendaUtilizador(2, 1, false), QStringLiteral("U:2 P:1"));
    EXPECT_EQ(DicaUtilizador(QStringLiteral("Ana"), 1, QStringLiteral("posto-a")),
              QStringLiteral("Utilizador = Ana\rPosto # 1 = posto-a"));
}

} // namespace
