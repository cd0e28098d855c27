// The copy of the Angola report tables: the working balance sheet, income
// statement by nature and cash-flow tables take the template's Angolan
// rows, all or nothing.
#include "exchange_fixture.h"

#include "core/companies/tabelas_mapas_angola.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/ligacoes_externas.h"
#include "exchange/maintenance/copiar_tabelas_angola.h"
#include "exchange/maintenance/form_manu_copiar_angola.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/report/exports.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/report_runner.h"
#include "reports/statements/form_mapa_bal_con.h"
#include "reports/statements/form_mapa_fluxos.h"
#include "support/exported_bytes.h"
#include "support/scoped_install.h"
#include "support/scripted_interaction.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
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

TEST_F(CopiaTabelasAngola, TheWorkingTablesAreTakenForPortugueseByTheRowsTheyResemble)
{
    const TabelasMapas ambas{true, true};
    const auto portuguesas = [&] {
        const TabelasMapas t = TabelasPortuguesas(comum, ficheiroModelo(), ambas);
        return std::pair{t.balanco, t.demNat};
    };
    EXPECT_EQ(portuguesas(), std::pair(true, true));
    // Only the tables asked are looked at.
    EXPECT_FALSE(TabelasPortuguesas(comum, ficheiroModelo(), {false, true}).balanco);
    EXPECT_FALSE(TabelasPortuguesas(comum, QStringLiteral("/nao/existe.abs"), ambas).alguma());

    CopiarTabelasAngola(comum, ficheiroModelo(), {true, false});
    EXPECT_EQ(portuguesas(), std::pair(false, true));
    // Tables the office adapted stay on their side.
    comum.exec(QStringLiteral("UPDATE TabBalCon SET BC_Descritivo = 'Outra ' || BC_Ordem WHERE BC_Ordem % 3 = 0"));
    comum.exec(QStringLiteral("UPDATE TabDemNat SET DN_Descritivo = 'Outra ' || DN_Ordem WHERE DN_Ordem % 3 = 0"));
    EXPECT_EQ(portuguesas(), std::pair(false, true));
}

namespace
{

// The desktop's programs, recorded instead of started.
class ProgramasGravados : public LigacoesExternas
{
public:
    bool AbrirUrl(const QUrl &) override { return true; }
    QString ProcurarPrograma(const QString &) override { return QString(); }
    bool IniciarPrograma(const QString &programa, const QStringList &) override
    {
        iniciados << programa;
        return true;
    }
    QStringList iniciados;
};

// An Angolan company of an office whose report tables are the Portuguese
// ones prints its balance sheet.
class TabelasAngolaNaImpressao : public ExchangeTest
{
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        firma().renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
        firma().renameTable(QStringLiteral("PLA_GER_AO"), QStringLiteral("PLA_GER"));
        id->Supervisor = true;
        auto gravados = std::make_unique<ProgramasGravados>();
        programas = gravados.get();
        desktop.emplace(instalarLigacoesExternas, std::move(gravados));
        FontesDemonstracao f;
        f.comum = &comum();
        f.firma = &firma();
        f.contexto = ContextoMapaDoPrograma();
        f.planoAnoAnterior = [] { return std::optional<PlanoValores>(); };
        copia = std::make_unique<TFormManuCopiarAngola>();
        balanco = std::make_unique<TFormMapaBalCon>();
        balanco->DefinirFontes(f);
        fluxos = std::make_unique<TFormMapaFluxos>();
        fluxos->DefinirFontes(f);
    }
    void TearDown() override
    {
        fluxos.reset();
        balanco.reset();
        copia.reset();
        ExchangeTest::TearDown();
    }

    QStringList mostrados()
    {
        QStringList r;
        for (const auto &d : respostas->shownDialogs)
            r << d.className;
        return r;
    }

    std::unique_ptr<TFormManuCopiarAngola> copia;
    std::unique_ptr<TFormMapaBalCon> balanco;
    std::unique_ptr<TFormMapaFluxos> fluxos;
    ProgramasGravados *programas = nullptr;
    std::optional<ScopedInstall<std::unique_ptr<LigacoesExternas>>> desktop;
};

} // namespace

TEST_F(TabelasAngolaNaImpressao, TheBalanceSheetOffersTheCopyAndTheProgramRestartsAfterIt)
{
    const QString oferta =
        QStringLiteral("Esta firma tem o plano de contas de Angola, mas a tabela do Balanço é a de Portugal: os mapas "
                       "sairiam com as rubricas e as contas do plano português.\r\n\r\nDeseja copiar agora as "
                       "tabelas específicas de Angola ?\r\n\r\n(As tabelas dos mapas são comuns a todas as "
                       "firmas.)");
    // Declined: asked whether to go on, the statement prints with the
    // tables as they are.
    respostas->answers.push_back(ui::ModalResult::No);
    respostas->answers.push_back(ui::ModalResult::Yes);
    respostas->dialogs.push_back([](QDialog &) { return 0; });
    balanco->btnImprimir->click();
    ASSERT_EQ(respostas->messages.size(), 2u);
    EXPECT_EQ(respostas->messages[0].text, oferta);
    EXPECT_TRUE(respostas->messages[1].text.endsWith(QStringLiteral("Deseja continuar mesmo assim ?")));
    EXPECT_EQ(mostrados().size(), 1);
    EXPECT_FALSE(mostrados().contains(QStringLiteral("TFormManuCopiarAngola")));
    EXPECT_TRUE(TabelasPortuguesas(comum(), pasta.filePath(QLatin1String(kModeloComum)), {true, false}).balanco);

    // Accepted: the copy comes with the balance sheet ticked; once it is
    // done the statement closes unprinted and the program restarts.
    respostas->clear();
    respostas->dialogs.clear();
    respostas->answers.push_back(ui::ModalResult::Yes);
    respostas->dialogs.push_back([this](QDialog &) {
        EXPECT_TRUE(copia->CheckBoxBal->isChecked());
        EXPECT_FALSE(copia->CheckBoxDemNat->isChecked());
        EXPECT_FALSE(copia->CheckBoxFluxos->isChecked());
        copia->CheckBoxConfirmar->click();
        copia->btnGravar->click();
        return copia->result();
    });
    balanco->show();
    balanco->btnImprimir->click();
    EXPECT_EQ(respostas->messages[0].text, oferta);
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("TFormManuCopiarAngola")});
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("O programa necessita de ser reiniciado para as alterações terem efeito."));
    EXPECT_EQ(programas->iniciados, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_FALSE(balanco->isVisible());
    EXPECT_FALSE(TabelasPortuguesas(comum(), pasta.filePath(QLatin1String(kModeloComum)), {true, true}).balanco);

    // With the Angola table, nothing is asked.
    respostas->clear();
    respostas->dialogs.push_back([](QDialog &) { return 0; });
    balanco->btnImprimir->click();
    for (const auto &m : respostas->messages)
        EXPECT_NE(m.text, oferta);
    EXPECT_EQ(programas->iniciados.size(), 1);
}

// The Angolan company's cash-flow statement, with the office's tables still
// the Portuguese ones: offered the copy of its Angolan table, and once
// copied its cash is the balance of the Angolan cash accounts in the
// journal, not the fixed assets of account 11.
TEST_F(TabelasAngolaNaImpressao, TheCashFlowStatementOffersItsAngolanTableAndPrintsTheCashOfTheBooks)
{
    // An opening in the bank, equipment paid from it, a sale in cash.
    for (const Mov &m : {Mov{1, 0, 1, 1, QStringLiteral("4311"), true, 950400000, QStringLiteral("Abertura")},
                         Mov{1, 0, 1, 1, QStringLiteral("511"), false, 950400000, QStringLiteral("Abertura")},
                         Mov{1, 3, 5, 2, QStringLiteral("113"), true, 120000000, QStringLiteral("Equipamento")},
                         Mov{1, 3, 5, 2, QStringLiteral("4311"), false, 120000000, QStringLiteral("Equipamento")},
                         Mov{1, 4, 9, 3, QStringLiteral("4511"), true, 3500000, QStringLiteral("Venda")},
                         Mov{1, 4, 9, 3, QStringLiteral("6111"), false, 3500000, QStringLiteral("Venda")}})
        lancar(m);
    ASSERT_FALSE(HasFatalFailure());

    // Accepted: the copy comes with the cash-flow table ticked alone.
    respostas->answers.push_back(ui::ModalResult::Yes);
    respostas->dialogs.push_back([this](QDialog &) {
        EXPECT_FALSE(copia->CheckBoxBal->isChecked());
        EXPECT_FALSE(copia->CheckBoxDemNat->isChecked());
        EXPECT_TRUE(copia->CheckBoxFluxos->isChecked());
        copia->CheckBoxConfirmar->click();
        copia->btnGravar->click();
        return copia->result();
    });
    fluxos->show();
    fluxos->btnImprimir->click();
    ASSERT_FALSE(respostas->messages.empty());
    EXPECT_EQ(respostas->messages[0].text,
              QStringLiteral("Esta firma tem o plano de contas de Angola, mas a tabela da Demonstração de Fluxos de "
                             "Caixa é a de Portugal: os mapas sairiam com as rubricas e as contas do plano "
                             "português.\r\n\r\nDeseja copiar agora as tabelas específicas de Angola ?\r\n\r\n(As "
                             "tabelas dos mapas são comuns a todas as firmas.)"));
    EXPECT_EQ(mostrados(), QStringList{QStringLiteral("TFormManuCopiarAngola")});
    EXPECT_EQ(programas->iniciados, QStringList{QCoreApplication::applicationFilePath()});
    EXPECT_EQ(linhas(comum(), QStringLiteral("TabFluxos"), QStringLiteral("FC_Ordem")),
              linhas(comum(), QStringLiteral("AO_TabFluxos"), QStringLiteral("FC_Ordem")));

    // Printed again: nothing asked, and the cash is that of the journal.
    respostas->clear();
    QString texto;
    respostas->dialogs.push_back([&](QDialog &) {
        texto = QString::fromUtf8(exportedBytes(frxReport1().prepared(), report::ExportFormat::Text));
        return 0;
    });
    fluxos->show();
    ASSERT_EQ(fluxos->SpinEditMesFim1->value(), 13);
    fluxos->btnImprimir->click();
    EXPECT_TRUE(respostas->messages.empty()) << respostas->lastMessage().toStdString();
    const auto caixa = [this](int ate) {
        return Money::fromRaw(
            firma()
                .scalar(QStringLiteral("SELECT IFNULL(SUM(CASE WHEN MovDeb THEN MovValor ELSE -MovValor END), 0) FROM "
                                       "PLA_MOV WHERE MovMes <= :ate AND substr(MovCon, 1, 2) IN ('42', '43', '44', "
                                       "'45', '48')"),
                        {{QStringLiteral("ate"), ate}})
                .toLongLong());
    };
    // The year's column is the last on a line: the previous year's prints
    // nothing for 0, and this company has no previous year.
    const QStringList impressas = texto.split(QLatin1Char('\n'));
    const auto valor = [&](const QString &descricao) {
        for (const QString &l : impressas)
            if (l.trimmed().startsWith(descricao))
                return l.trimmed().section(QLatin1Char(' '), -1);
        ADD_FAILURE() << "no line " << descricao.toStdString() << "\n" << texto.toStdString();
        return QString();
    };
    EXPECT_EQ(caixa(13), Money::fromCents(950400000 - 120000000 + 3500000));
    EXPECT_EQ(valor(QStringLiteral("Caixa e seus equivalentes no início do período")), caixa(0).toString());
    EXPECT_EQ(valor(QStringLiteral("Caixa e seus equivalentes no fim do período")), caixa(13).toString());
    EXPECT_FALSE(texto.contains(QStringLiteral("Activos fixos tangíveis")));
}

// The offer declined, or accepted and the copy cancelled, leaves the
// statement on the Portuguese table: it asks, as any statement printed on
// another chart's table does, and opens only when told to go on.
TEST_F(TabelasAngolaNaImpressao, ADeclinedOrCancelledCopyAsksBeforeTheStatementOpens)
{
    const QString aviso =
        QStringLiteral("A tabela da Demonstração de Fluxos de Caixa é a do plano de contas de Portugal e esta firma "
                       "tem o plano de contas de Angola: o mapa sairia com as rubricas e as contas desse "
                       "plano.\r\n\r\nDeseja continuar mesmo assim ?");
    struct Caso {
        const char *caso;
        bool aceitaOferta;     // "Sim" to the offer, then "Cancelar" in the copy
        ui::ModalResult aviso; // the answer to the warning
    };
    for (const Caso &c : {Caso{"declined, not going on", false, ui::ModalResult::No},
                          Caso{"copy cancelled, not going on", true, ui::ModalResult::No},
                          Caso{"declined, going on", false, ui::ModalResult::Yes},
                          Caso{"copy cancelled, going on", true, ui::ModalResult::Yes}}) {
        SCOPED_TRACE(c.caso);
        respostas->clear();
        respostas->dialogs.clear();
        respostas->answers.push_back(c.aceitaOferta ? ui::ModalResult::Yes : ui::ModalResult::No);
        respostas->answers.push_back(c.aviso);
        if (c.aceitaOferta)
            respostas->dialogs.push_back([this](QDialog &) {
                copia->btnSair->click();
                return copia->result();
            });
        bool previsto = false;
        respostas->dialogs.push_back([&](QDialog &) {
            previsto = true;
            return 0;
        });
        fluxos->show();
        fluxos->btnImprimir->click();
        ASSERT_EQ(respostas->messages.size(), 2u);
        EXPECT_TRUE(
            respostas->messages[0].text.startsWith(QStringLiteral("Esta firma tem o plano de contas de Angola")));
        EXPECT_EQ(respostas->messages[1].text, aviso);
        EXPECT_EQ(previsto, c.aviso == ui::ModalResult::Yes);
        EXPECT_EQ(mostrados().contains(QStringLiteral("TFormManuCopiarAngola")), c.aceitaOferta);
        EXPECT_TRUE(programas->iniciados.isEmpty());
        EXPECT_TRUE(TabelasPortuguesas(comum(), pasta.filePath(QLatin1String(kModeloComum)), {.fluxos = true}).fluxos);
    }
}

// From the maintenance tab the copy comes with the tables the company
// still needs ticked, whatever an offer ticked before.
TEST_F(TabelasAngolaNaImpressao, TheMaintenanceCopyTicksTheTablesTheCompanyStillNeeds)
{
    const auto marcadas = [this] {
        return std::tuple{copia->CheckBoxBal->isChecked(), copia->CheckBoxDemNat->isChecked(),
                          copia->CheckBoxDemFun->isChecked(), copia->CheckBoxFluxos->isChecked()};
    };
    std::tuple<bool, bool, bool, bool> vistas;
    const auto ver = [&](QDialog &) {
        vistas = marcadas();
        return 0;
    };

    // The cash-flow statement's offer ticks its table alone.
    respostas->answers.push_back(ui::ModalResult::Yes);
    respostas->answers.push_back(ui::ModalResult::No);
    respostas->dialogs.push_back(ver);
    fluxos->btnImprimir->click();
    EXPECT_EQ(vistas, std::tuple(false, false, false, true));

    respostas->dialogs.push_back(ver);
    EXPECT_EQ(ExecutarOpcaoRegistada(QStringLiteral("TFormManuCopiarAngola")), 0);
    EXPECT_EQ(vistas, std::tuple(true, true, false, true));

    // The balance sheet copied: the other two.
    CopiarTabelasAngola(comum(), pasta.filePath(QLatin1String(kModeloComum)), {.balanco = true});
    respostas->dialogs.push_back(ver);
    ExecutarOpcaoRegistada(QStringLiteral("TFormManuCopiarAngola"));
    EXPECT_EQ(vistas, std::tuple(false, true, false, true));

    // A company on the Portuguese chart needs none.
    firma().renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_AO"));
    firma().renameTable(QStringLiteral("PLA_GER_PT"), QStringLiteral("PLA_GER"));
    respostas->dialogs.push_back(ver);
    ExecutarOpcaoRegistada(QStringLiteral("TFormManuCopiarAngola"));
    EXPECT_EQ(vistas, std::tuple(false, false, false, false));
}
