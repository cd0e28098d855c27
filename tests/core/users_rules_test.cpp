#include "core/database/program_paths.h"
#include "core/users/regras_utilizadores.h"

#include "database_test_fixture.h"
#include "login_test_support.h"

#include <QFile>

#include <gtest/gtest.h>

namespace
{

class UsersRulesTest : public DatabaseModuleTest
{
protected:
    void SetUp() override
    {
        DatabaseModuleTest::SetUp();
        GravarUtilizadores(path(kFicheiroComum), {{QStringLiteral("NORMAL"), QString(), false},
                                                  {QStringLiteral("Ana"), QStringLiteral("abc"), false},
                                                  {QStringLiteral("SUPERVISOR"), QString(), true}});
        module->DatabaseComum.Connect();
        users().open();
    }

    db::Cursor &users() { return module->tbUsers; }
    QString chaveGuardada(const QString &nome)
    {
        return module->DatabaseComum.database()
            .scalar(QStringLiteral("SELECT uChave FROM Utilizadores WHERE uNome = :n COLLATE PTCI"), {{"n", nome}})
            .toString();
    }
    bool supervisorGuardado(const QString &nome)
    {
        return module->DatabaseComum.database()
                   .scalar(QStringLiteral("SELECT uIsSupervisor FROM Utilizadores WHERE uNome = :n COLLATE PTCI"),
                           {{"n", nome}})
                   .toInt() != 0;
    }
    void irPara(const QString &nome) { ASSERT_TRUE(users().findKey({nome})); }
};

TEST(UsersRules, SupervisorAndNormalAreProtectedWhateverTheirCase)
{
    const std::pair<const char *, bool> casos[] = {
        {"SUPERVISOR", true}, {"supervisor", true}, {"Supervisor", true}, {"NORMAL", true},       {"normal", true},
        {"Normal", true},     {"NORMAL ", false},   {"Ana", false},       {"SUPERVISORA", false},
    };
    for (const auto &[nome, protegido] : casos)
        EXPECT_EQ(NomeProtegido(QString::fromUtf8(nome)), protegido) << nome;
}

TEST(UsersKeys, AreArgon2idHashesOfTheComparedFormThatVerify)
{
    const QString hash = HashChaveAcesso(QStringLiteral("Segredo"));
    EXPECT_TRUE(hash.startsWith(QLatin1String("$argon2id$"))) << hash.toStdString();
    EXPECT_TRUE(EHashChaveAcesso(hash));
    EXPECT_NE(HashChaveAcesso(QStringLiteral("Segredo")), hash) << "each hash has its own salt";
    EXPECT_FALSE(hash.contains(QLatin1String("egredo"), Qt::CaseInsensitive));

    const std::pair<const char *, bool> tentativas[] = {
        {"Segredo", true}, {"SEGREDO", true}, {"segredo", true},   {"segredo   ", true},
        {"segred", false}, {"", false},       {" segredo", false},
    };
    for (const auto &[chave, certa] : tentativas)
        EXPECT_EQ(ChaveAcessoCorresponde(QString::fromUtf8(chave), hash), certa) << chave;

    // An empty key still matches an empty key (and a lone blank).
    const QString vazia = HashChaveAcesso(QString());
    EXPECT_TRUE(ChaveAcessoCorresponde(QString(), vazia));
    EXPECT_TRUE(ChaveAcessoCorresponde(QStringLiteral(" "), vazia));
    EXPECT_FALSE(ChaveAcessoCorresponde(QStringLiteral("a"), vazia));
    EXPECT_FALSE(ChaveAcessoCorresponde(QString(), QString()));
}

TEST(UsersKeys, TheInstalledUsersHaveAnEmptyKey)
{
    db::Database comum;
    comum.open(TempProgramFolder::buildSystemFolder() + QStringLiteral("/Data/Std_SNC_DbFirmas.abs"),
               db::OpenMode::Template);
    const auto linhas = comum.query(QStringLiteral("SELECT uNome, uChave FROM Utilizadores"));
    ASSERT_EQ(linhas.size(), 2);
    for (const auto &linha : linhas) {
        const QString hash = linha.value(QStringLiteral("uChave")).toString();
        EXPECT_TRUE(EHashChaveAcesso(hash)) << linha.value(QStringLiteral("uNome")).toString().toStdString();
        EXPECT_TRUE(ChaveAcessoCorresponde(QString(), hash));
    }
}

TEST_F(UsersRulesTest, TheFileHoldsNoKeyInAnyReadableForm)
{
    users().append();
    ASSERT_EQ(GravarUtilizador(users(), {QStringLiteral("Rui"), QStringLiteral("Kq7zWx"), false, false}),
              ResultadoGravacao::Gravado);
    irPara(QStringLiteral("Ana"));
    users().edit();
    ASSERT_EQ(GravarUtilizador(users(), {QString(), QStringLiteral("Pt9mVb"), false, false}),
              ResultadoGravacao::Gravado);
    EXPECT_TRUE(ChaveAcessoCorresponde(QStringLiteral("pt9mvb"), chaveGuardada(QStringLiteral("Ana"))));
    EXPECT_TRUE(ChaveAcessoCorresponde(QStringLiteral("KQ7ZWX"), chaveGuardada(QStringLiteral("Rui"))));
    module->DatabaseComum.Disconnect();

    const QByteArray bytes = bytesOf(path(kFicheiroComum));
    ASSERT_FALSE(bytes.isEmpty());
    for (const char *chave : {"Kq7zWx", "Pt9mVb"}) {
        const QString k = QString::fromUtf8(chave);
        for (const QString &forma : {k, k.toUpper(), k.toLower()}) {
            EXPECT_FALSE(bytes.contains(forma.toUtf8())) << forma.toStdString();
            EXPECT_FALSE(bytes.contains(forma.toUtf8().toBase64())) << forma.toStdString();
            EXPECT_FALSE(bytes.contains(QByteArray(reinterpret_cast<const char *>(forma.utf16()), forma.size() * 2)))
                << forma.toStdString();
        }
    }
}

TEST_F(UsersRulesTest, SavingWithoutTypingAKeyKeepsTheStoredHash)
{
    irPara(QStringLiteral("Ana"));
    const QString antes = chaveGuardada(QStringLiteral("Ana"));
    users().edit();
    ASSERT_EQ(GravarUtilizador(users(), {QString(), QString(), false, true}), ResultadoGravacao::Gravado);
    EXPECT_EQ(chaveGuardada(QStringLiteral("Ana")), antes);
    EXPECT_TRUE(supervisorGuardado(QStringLiteral("Ana")));

    // The empty key is set only on purpose.
    users().edit();
    ASSERT_EQ(GravarUtilizador(users(), {QString(), QString(), true, true}), ResultadoGravacao::Gravado);
    EXPECT_TRUE(ChaveAcessoCorresponde(QString(), chaveGuardada(QStringLiteral("Ana"))));
    EXPECT_FALSE(ChaveAcessoCorresponde(QStringLiteral("abc"), chaveGuardada(QStringLiteral("Ana"))));
}

TEST_F(UsersRulesTest, ANewUserWithoutAKeyGetsAnEmptyKeyAndABlankNameIsRefused)
{
    for (const char *nome : {"", "   "}) {
        users().append();
        EXPECT_EQ(GravarUtilizador(users(), {QString::fromUtf8(nome), QStringLiteral("x"), false, false}),
                  ResultadoGravacao::NomeVazio);
        EXPECT_EQ(users().state(), db::CursorState::Insert);
        users().cancel();
    }
    users().append();
    ASSERT_EQ(GravarUtilizador(users(), {QStringLiteral("Rui"), QString(), false, false}), ResultadoGravacao::Gravado);
    EXPECT_TRUE(ChaveAcessoCorresponde(QString(), chaveGuardada(QStringLiteral("Rui"))));
    EXPECT_EQ(module->DatabaseComum.database().scalar(QStringLiteral("SELECT count(*) FROM Utilizadores")).toInt(), 4);
}

TEST_F(UsersRulesTest, ANameTakenInAnotherCaseIsADuplicate)
{
    users().append();
    try {
        GravarUtilizador(users(), {QStringLiteral("ANA"), QString(), false, false});
        FAIL() << "a duplicate name was saved";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.kind(), db::Error::Kind::DuplicateKey);
    }
    EXPECT_EQ(users().state(), db::CursorState::Insert);
}

TEST_F(UsersRulesTest, TheLastSupervisorCanBeNeitherDemotedNorDeleted)
{
    irPara(QStringLiteral("SUPERVISOR"));
    users().edit();
    EXPECT_EQ(GravarUtilizador(users(), {QString(), QString(), false, false}), ResultadoGravacao::UltimoSupervisor);
    EXPECT_TRUE(supervisorGuardado(QStringLiteral("SUPERVISOR")));
    users().cancel();

    // With a second supervisor the first may step down; the second is
    // then the last one.
    irPara(QStringLiteral("Ana"));
    users().edit();
    ASSERT_EQ(GravarUtilizador(users(), {QString(), QString(), false, true}), ResultadoGravacao::Gravado);
    irPara(QStringLiteral("SUPERVISOR"));
    users().edit();
    ASSERT_EQ(GravarUtilizador(users(), {QString(), QString(), false, false}), ResultadoGravacao::Gravado);
    EXPECT_EQ(ContarSupervisores(users()), 1);

    irPara(QStringLiteral("Ana"));
    EXPECT_TRUE(EUltimoSupervisor(users()));
    EXPECT_EQ(ApagarUtilizador(users()), ResultadoApagar::UltimoSupervisor);
    users().edit();
    EXPECT_EQ(GravarUtilizador(users(), {QString(), QString(), false, false}), ResultadoGravacao::UltimoSupervisor);
    users().cancel();
    EXPECT_TRUE(supervisorGuardado(QStringLiteral("Ana")));

    irPara(QStringLiteral("normal"));
    EXPECT_EQ(ApagarUtilizador(users()), ResultadoApagar::Protegido);
    EXPECT_EQ(module->DatabaseComum.database().scalar(QStringLiteral("SELECT count(*) FROM Utilizadores")).toInt(), 3);
}

} // namespace
