#pragma once

// An open company-year for the exports: a temporary program folder with
// its identity object and settings, the database module with the common
// file and the file of company 1, year 2024, made from the installation's
// empty company template (the Portuguese chart), the main window's
// working context and the scripted responder. The company has a
// Portuguese identification, as the tax authority's schema asks.
#include "core/app_module/tapp.h"
#include "core/charts/chart.h"
#include "core/database/funcs_snc.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "core/login/login_service.h"
#include "core/main_window/form1.h"
#include "ledger/balance_engine/balance_engine.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "support/scoped_current_folder.h"
#include "support/scoped_env.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

inline void PrintTo(const QString &texto, std::ostream *out)
{
    *out << '"' << texto.toStdString() << '"';
}

class ExchangeTest : public ::testing::Test
{
protected:
    void SetUp() override { Preparar(QStringLiteral("System/Data/Std_SNC_Firma000.abs")); }

    void Preparar(const QString &modelo)
    {
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(dadosUtilizador.isValid());
        dataHome.emplace("XDG_DATA_HOME", dadosUtilizador.path().toLocal8Bit());
        pastaActual.emplace();
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), pasta.path());
        id->DataTrabalho = QDateTime(QDate(2024, 3, 31), QTime(9, 0));
        app = std::make_unique<TAPP>();
        modulo = std::make_unique<TDM>();
        form = std::make_unique<TForm1>();
        // Logged in: the window answers its options.
        RegistarSessao(*id, SessaoUtilizador{1, QStringLiteral("NORMAL"), false, false});
        form->FirmaActual = 1;
        form->AnoActual = 2024;
        form->MesActual = 3;

        ASSERT_TRUE(QDir(pasta.path()).mkpath(QStringLiteral("UserDB/001")));
        const QString ficheiro = QStringLiteral("UserDB/001/SNC_Firma001_2024.abs");
        ASSERT_TRUE(QFile::copy(pasta.filePath(modelo), pasta.filePath(ficheiro)));
        QFile(pasta.filePath(ficheiro)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        modulo->DatabaseComum.setDatabaseFileName(QLatin1String(kFicheiroComum));
        modulo->DatabaseFirma.setDatabaseFileName(ficheiro);
        modulo->DatabaseComum.Connect();
        modulo->DatabaseFirma.Connect();
        comum().exec(QStringLiteral("DELETE FROM Firmas WHERE FirNumero = 1"));
        comum().insert(QStringLiteral("Firmas"), {{QStringLiteral("FirNumero"), 1},
                                                  {QStringLiteral("FirNome"), QStringLiteral("Sapataria Central, Lda")},
                                                  {QStringLiteral("FirMorada"), QStringLiteral("Rua Direita, 10")},
                                                  {QStringLiteral("FirLocal"), QStringLiteral("Évora")},
                                                  {QStringLiteral("FirCodPostal"), QStringLiteral("7000-001")},
                                                  {QStringLiteral("FirContrib"), qlonglong(501234567)},
                                                  {QStringLiteral("FirCrcLoc"), QString()},
                                                  {QStringLiteral("FirCrcNum"), QString()}});
    }

    void TearDown() override
    {
        motor.reset();
        form.reset();
        modulo.reset();
        app.reset();
        id.reset();
    }

    db::Database &firma() { return modulo->DatabaseFirma.database(); }
    db::Database &comum() { return modulo->DatabaseComum.database(); }

    void conta(const QString &codigo, const QString &tipo, const QString &descricao, const QVariantMap &mais = {})
    {
        QVariantMap v = mais;
        v.insert(QStringLiteral("PlaTip"), tipo);
        v.insert(QStringLiteral("PlaCon"), codigo);
        v.insert(QStringLiteral("PlaDes"), descricao);
        firma().insert(QStringLiteral("PLA_GER"), v);
    }

    struct Mov {
        int diario;
        int mes;
        int dia;
        qint64 nint;
        QString conta;
        bool debito;
        qint64 centimos;
        QString descricao;
    };

    // Writes a journal line as it stands, without posting it.
    void escrever(const Mov &m)
    {
        firma().insert(QStringLiteral("PLA_MOV"),
                       {{QStringLiteral("MovDiario"), m.diario},
                        {QStringLiteral("MovMes"), m.mes},
                        {QStringLiteral("MovDia"), m.dia},
                        {QStringLiteral("MovNint"), m.nint},
                        {QStringLiteral("MovCon"), m.conta},
                        {QStringLiteral("MovDeb"), m.debito},
                        {QStringLiteral("MovValor"), QVariant::fromValue(Money::fromCents(m.centimos))},
                        {QStringLiteral("MovDes"), m.descricao},
                        {QStringLiteral("MovTipo"), m.debito ? QStringLiteral("1") : QStringLiteral("2")}});
    }

    // Writes the line and posts it into the charts, as the entry screen does.
    void lancar(const Mov &m)
    {
        escrever(m);
        if (!motor)
            motor = std::make_unique<BalanceEngine>(firma());
        const JournalLine l{m.conta, QString(), QString(), m.mes, m.debito, Money::fromCents(m.centimos)};
        const PostingResult r = motor->IntegrarMovimento(l, false, true, true, AutoOpenedDescription);
        ASSERT_FALSE(r.hasFailure()) << r.lastText().toStdString();
    }

    static QByteArray ler(const QString &ficheiro)
    {
        QFile f(ficheiro);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    TempProgramFolder pasta;
    QTemporaryDir dadosUtilizador;
    std::optional<ScopedEnv> dataHome;
    std::optional<ScopedCurrentFolder> pastaActual;
    ScriptedInteractionGuard respostas;
    std::unique_ptr<TID> id;
    std::unique_ptr<TAPP> app;
    std::unique_ptr<TDM> modulo;
    std::unique_ptr<TForm1> form;
    std::unique_ptr<BalanceEngine> motor;
};
