// The copy of the Angola report tables: the working balance sheet, income
// statement by nature and cash-flow tables take the template's Angolan
// rows, all or nothing.
#include "exchange/maintenance/copiar_tabelas_angola.h"
#include "exchange/maintenance/form_manu_copiar_angola.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "support/scripted_interaction.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QString templatePath()
{
    return QStringLiteral(PELKO_PROGRAM_DIR "/System/Data/Std_SNC_DbFirmas.abs");
}

// Every row of a table in key order, every column.
QList<QVariantMap> linhas(db::Database &d, const QString &tabela, const QString &ordem)
{
    return d.query(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(tabela, ordem));
}

class CopiaTabelasAngola : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // The working file starts as the template does, with the
        // Portuguese rows.
        ASSERT_TRUE(QFile::copy(templatePath(), ficheiroComum()));
        ASSERT_TRUE(QFile::copy(templatePath(), ficheiroModelo()));
        for (const QString &f : {ficheiroComum(), ficheiroModelo()})
            QFile(f).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        comum.open(ficheiroComum());
        balancoAntes = linhas(comum, QStringLiteral("TabBalCon"), QStringLiteral("BC_Ordem"));
        demNatAntes = linhas(comum, QStringLiteral("TabDemNat"), QStringLiteral("DN_Ordem"));
        demFunAntes = linhas(comum, QStringLiteral("TabDemFun"), QStringLiteral("DF_Ordem"));
    }

    QString ficheiroComum() const { return pasta.filePath(QStringLiteral("SNC_DbFirmas.abs")); }
    QString ficheiroModelo() const { return pasta.filePath(QStringLiteral("Std_SNC_DbFirmas.abs")); }

    // Runs `mudar` on the template before the copy reads it.
    void alterarModelo(const QString &sql)
    {
        db::Database modelo;
        modelo.open(ficheiroModelo());
        modelo.execScript(sql);
    }

    void esperarTabelasComoEstavam()
    {
        EXPECT_EQ(linhas(comum, QStringLiteral("TabBalCon"), QStringLiteral("BC_Ordem")), balancoAntes);
        EXPECT_EQ(linhas(comum, QStringLiteral("TabDemNat"), QStringLiteral("DN_Ordem")), demNatAntes);
    }

    QTemporaryDir pasta;
    db::Database comum;
    QList<QVariantMap> balancoAntes, demNatAntes, demFunAntes;
};

} // namespace

TEST_F(CopiaTabelasAngola, TheWorkingTablesHoldExactlyTheTemplatesAngolanRows)
{
    ASSERT_EQ(CopiarTabelasAngola(comum, ficheiroModelo(), {true, true, true}), 3);

    db::Database modelo;
    modelo.open(ficheiroModelo(), db::OpenMode::Template);
    const auto balanco = linhas(modelo, QStringLiteral("AO_TabBalCon"), QStringLiteral("BC_Ordem"));
    const auto demNat = linhas(modelo, QStringLiteral("AO_TabDemNat"), QStringLiteral("DN_Ordem"));
    ASSERT_GT(balanco.size(), 10);
    ASSERT_NE(balanco, balancoAntes);
    EXPECT_EQ(linhas(comum, QStringLiteral("TabBalCon"), QStringLiteral("BC_Ordem")), balanco);
    EXPECT_EQ(linhas(comum, QStringLiteral("TabDemNat"), QStringLiteral("DN_Ordem")), demNat);
    const auto fluxos = linhas(modelo, QStringLiteral("AO_TabFluxos"), QStringLiteral("FC_Ordem"));
    ASSERT_GT(fluxos.size(), 10);
    EXPECT_EQ(linhas(comum, QStringLiteral("TabFluxos"), QStringLiteral("FC_Ordem")), fluxos);
    // The layout and the key of the working tables stay theirs.
    EXPECT_TRUE(comum.indexNames(QStringLiteral("TabBalCon")).contains(QStringLiteral("TabBalCon_ixOrdem")));
    EXPECT_EQ(linhas(comum, QStringLiteral("TabDemFun"), QStringLiteral("DF_Ordem")), demFunAntes);
}

TEST_F(CopiaTabelasAngola, OnlyTheChosenTablesAreReplaced)
{
    EXPECT_EQ(CopiarTabelasAngola(comum, ficheiroModelo(), {false, false}), 0);
    esperarTabelasComoEstavam();

    EXPECT_EQ(CopiarTabelasAngola(comum, ficheiroModelo(), {false, true}), 1);
    EXPECT_EQ(linhas(comum, QStringLiteral("TabBalCon"), QStringLiteral("BC_Ordem")), balancoAntes);
    EXPECT_NE(linhas(comum, QStringLiteral("TabDemNat"), QStringLiteral("DN_Ordem")), demNatAntes);
}

TEST_F(CopiaTabelasAngola, AFailureLeavesBothTablesAsTheyWere)
{
    const struct {
        const char *caso;
        const char *sql;
    } casos[] = {
        // Found before anything changes.
        {"no Angolan income statement", "DROP TABLE AO_TabDemNat;"},
        {"a field missing", "ALTER TABLE AO_TabDemNat DROP COLUMN DN_Tipo;"},
        // Found halfway, after the balance sheet has been replaced: a row
        // the working table's key refuses.
        {"a row the key refuses",
         "DROP INDEX AO_TabDemNat_ixOrdem;"
         "INSERT INTO AO_TabDemNat (DN_Ordem, DN_Descritivo) SELECT DN_Ordem, 'Outra' FROM AO_TabDemNat LIMIT 1;"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        ASSERT_TRUE(QFile::remove(ficheiroModelo()));
        ASSERT_TRUE(QFile::copy(templatePath(), ficheiroModelo()));
        QFile(ficheiroModelo()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        alterarModelo(QLatin1String(c.sql));
        EXPECT_THROW(CopiarTabelasAngola(comum, ficheiroModelo(), {true, true}), db::Error);
        esperarTabelasComoEstavam();
        EXPECT_FALSE(comum.inTransaction());
    }
}

TEST_F(CopiaTabelasAngola, TheDialogRunsOnlyWhenConfirmedAndReportsWhatItReplaced)
{
    ScriptedInteractionGuard interaccao;
    TFormManuCopiarAngola dialogo;
    dialogo.DefinirFicheiros(&comum, ficheiroModelo());

    struct Caso {
        const char *caso;
        bool balanco, demNat, demFun, fluxos;
        int resultado;
    };
    for (const Caso &c : {Caso{"nothing ticked", false, false, false, false, 0},
                          Caso{"only the income statement by function", false, false, true, false, 0},
                          Caso{"the balance sheet", true, false, false, false, 1},
                          Caso{"the cash flows", false, false, false, true, 1}}) {
        SCOPED_TRACE(c.caso);
        interaccao->dialogs.push_back([&](QDialog &) {
            EXPECT_EQ(dialogo.btnSair->text(), QStringLiteral("&Cancelar"));
            EXPECT_FALSE(dialogo.btnGravar->isEnabled());
            dialogo.CheckBoxBal->setChecked(c.balanco);
            dialogo.CheckBoxDemNat->setChecked(c.demNat);
            dialogo.CheckBoxDemFun->setChecked(c.demFun);
            dialogo.CheckBoxFluxos->setChecked(c.fluxos);
            dialogo.CheckBoxConfirmar->click();
            EXPECT_TRUE(dialogo.btnGravar->isEnabled());
            dialogo.btnGravar->click();
            EXPECT_EQ(dialogo.btnSair->text(), QStringLiteral("&Sair"));
            return dialogo.result();
        });
        EXPECT_EQ(dialogo.Mostrar(), c.resultado);
        EXPECT_TRUE(interaccao->heard(ui::Sound::Ok));
        EXPECT_TRUE(interaccao->messages.empty());
        interaccao->clear();
    }
    EXPECT_NE(linhas(comum, QStringLiteral("TabBalCon"), QStringLiteral("BC_Ordem")), balancoAntes);
    EXPECT_EQ(linhas(comum, QStringLiteral("TabDemNat"), QStringLiteral("DN_Ordem")), demNatAntes);
    EXPECT_EQ(linhas(comum, QStringLiteral("TabFluxos"), QStringLiteral("FC_Ordem")),
              linhas(comum, QStringLiteral("AO_TabFluxos"), QStringLiteral("FC_Ordem")));

    // A template without the Angolan tables: told, nothing replaced, and
    // the program is not restarted.
    alterarModelo(QStringLiteral("DROP TABLE AO_TabDemNat;"));
    interaccao->dialogs.push_back([&](QDialog &) {
        dialogo.CheckBoxDemNat->setChecked(true);
        dialogo.CheckBoxConfirmar->click();
        dialogo.btnGravar->click();
        EXPECT_TRUE(dialogo.btnSair->isEnabled());
        return 0;
    });
    EXPECT_EQ(dialogo.Mostrar(), 0);
    ASSERT_EQ(interaccao->messages.size(), 1u);
    EXPECT_TRUE(interaccao->lastMessage().startsWith(
        QStringLiteral("Não foi possível copiar as tabelas. Nenhuma tabela foi alterada.")));
    EXPECT_EQ(linhas(comum, QStringLiteral("TabDemNat"), QStringLiteral("DN_Ordem")), demNatAntes);
}
