/*
 * Operates the dialogs that export and import movements, import a journal listing and import sales
 * tables, against the fixture's company and common databases. Each test shows a dialog, fills its
 * fields, presses its button, and then compares messages, database rows and saved settings.
 * FormShow reads the settings, and a successful run writes them, so the order of showing and
 * running decides which values are proposed. Answers for folder dialogs are queued in `respostas`
 * before the click that needs them, and messages pile up there until cleared.
 */
#include "movimentos_fixture.h"

#include "core/main_window/registo_opcoes.h"
#include "exchange/movimentos/form_exportar_mov.h"
#include "exchange/movimentos/form_importar_mov.h"
#include "exchange/movimentos/form_importar_mov_kv.h"
#include "exchange/vendas/form_importar_lomvara.h"
#include "platform/dbf/dbf_writer.h"
#include "platform/text/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

namespace
{

using ExchangeDialogsTest = ExchangeTest;

// The marker "<nenhum>" tells a key that was never written from one saved empty, which lets a test
// prove that a refused run saved nothing.
QString definicao(const QString &seccao, const QString &chave)
{
    return FicheiroConfiguracao->readString(seccao, chave, QStringLiteral("<nenhum>"));
}

// Export and import share this section and differ only in their keys. The dots that pad a key are
// part of it, so a key must be spelled here exactly as the dialogs write it.
const QString kSeccaoMov = QStringLiteral("Exportação/Importação");

TEST_F(ExchangeDialogsTest, MovementDialogsExportAndImportAMonth)
{
    // Set before the dialogs are shown, because the period they propose follows the current month.
    form->MesActual = 2;
    TFormExportarMov exportar;
    TFormImportarMov importar;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormExportarMov")));
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormImportarMov")));
    exportar.FormShow();
    // Company 1 is padded to three digits and followed by the year; the month does not appear in
    // the name.
    EXPECT_EQ(exportar.EditFicheiro->text(), QStringLiteral("MOV_001_2024.asc"));
    EXPECT_EQ(exportar.LabelAno1->text(), QStringLiteral("2024 /"));
    // February ends on day 28 by default.
    EXPECT_EQ(exportar.SpinEditMesIni->value(), 2);
    EXPECT_EQ(exportar.SpinEditDiaIni->value(), 1);
    // 2024 is a leap year, yet the proposal stops at 28, so a movement on the 29th falls outside
    // it.
    EXPECT_EQ(exportar.SpinEditDiaFim->value(), 28);
    EXPECT_EQ(exportar.EditPasta->text(), id->PastaDocumentos);

    // Two lines on 10 February and one on the 29th. With the default period of days 1 to 28 only
    // the first two are exported, which is the count the success message must give.
    gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 2, 10, 1, true, 5000),
                           linhaMov(QStringLiteral("6221"), 2, 10, 1, false, 5000),
                           linhaMov(QStringLiteral("2111"), 2, 29, 2, true, 100)});
    exportar.EditFicheiro->setText(QStringLiteral("mov.txt"));
    exportar.btnGravar->click();
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("O ficheiro a exportar tem de terminar em .ASC"));
    // A run refused for its extension must leave the settings untouched.
    EXPECT_EQ(definicao(kSeccaoMov, QStringLiteral("Pasta de destino.............")), QStringLiteral("<nenhum>"));

    const QString destino = pasta.filePath(QStringLiteral("trocas"));
    QDir().mkpath(destino);
    // The folder is queued first; EditPastaButtonClick then takes it as the user's choice.
    respostas->files.push_back(destino);
    exportar.EditPastaButtonClick();
    exportar.EditFicheiro->setText(QStringLiteral("MOV_001_2024.asc"));
    exportar.btnGravar->click();
    EXPECT_EQ(respostas->messages.back().caption, QStringLiteral("Exportação de Movimentos"));
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportadas 2 linhas de movimentos."));
    EXPECT_EQ(definicao(kSeccaoMov, QStringLiteral("Pasta de destino.............")), destino);
    EXPECT_EQ(definicao(kSeccaoMov, QStringLiteral("Usar a pasta do pelkosnc.....")), QStringLiteral("0"));

    // Into the same year: the lines are there already.
    importar.FormShow();
    // The import proposes the very name the export uses, so a file can go from one to the other
    // without retyping.
    EXPECT_EQ(importar.EditFicheiro->text(), QStringLiteral("MOV_001_2024.asc"));
    importar.EditPasta->setText(destino);
    importar.EditFicheiro->setText(QStringLiteral("outro.asc"));
    importar.btnGravar->click();
    // The message shows the path with the separators of the platform, so the expected text is
    // converted the same way.
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") +
                                            QDir::toNativeSeparators(destino + QStringLiteral("/outro.asc")));
    importar.EditFicheiro->setText(QStringLiteral("MOV_001_2024.asc"));
    importar.btnGravar->click();
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    // Both lines of the file are already in the company, so each is listed as ignored and none is
    // imported. The amount 5000 given to linhaMov reads 50,00 € here, and the rule is 58
    // underscores long.
    EXPECT_EQ(importar.AdvMemo1->toPlainText(),
              QStringLiteral("Inicio da importação de movimentos ...\n"
                             " * IGNORADO Nº 1 Conta 2111            = 50,00 €\n"
                             " * IGNORADO Nº 1 Conta 6221            = 50,00 €\n") +
                  QString(58, QLatin1Char('_')) +
                  QStringLiteral("\n\nImportação concluída. Importadas 0 linhas de movimentos.\n\n"
                                 " * * * IGNORADAS 2 LINHAS DE MOVIMENTOS * * *\n"));
    // A run that ignores every line still counts as a success, so its folder is remembered.
    EXPECT_EQ(definicao(kSeccaoMov, QStringLiteral("Pasta de origem..............")), destino);

    // A damaged file: the message names the line, nothing changes.
    QFile f(destino + QStringLiteral("/MOV_001_2024.asc"));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("curta\r\n");
    f.close();
    respostas->clear();
    importar.CheckBoxIgnoreDups->setChecked(true);
    importar.btnGravar->click();
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\n"
                             "Linha 3 do ficheiro %1: tem 5 caracteres em vez de 152")
                  .arg(QDir::toNativeSeparators(f.fileName())));
    EXPECT_FALSE(respostas->heard(ui::Sound::Ok));
    // Still the three lines stored at the start, although two well-formed lines come before the
    // damaged one.
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 3);
    // After a failure the button must work again, or the user could not retry without reopening
    // the dialog.
    EXPECT_TRUE(importar.btnGravar->isEnabled());
}

TEST_F(ExchangeDialogsTest, JournalListingDialogRefusesBeforeImporting)
{
    TFormImportarMovKV dialogo;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormImportarMovKV")));
    dialogo.FormShow();
    // With no file remembered, the field starts with just the documents folder.
    EXPECT_EQ(dialogo.EditFileName->text(), id->PastaDocumentos);
    EXPECT_EQ(dialogo.SpinEditMes->value(), 3);
    // The journal 5 "Vendas" when there is one, else the first.
    EXPECT_EQ(dialogo.ComboBoxDiario->currentData().toInt(), 1);
    // Journal 5 is given the expected name, and the dialog is shown again because the choice is
    // made in FormShow.
    comum().exec(QStringLiteral("UPDATE Tab_Diarios SET DiaDes = 'Vendas' WHERE DiaCod = 5"));
    dialogo.FormShow();
    EXPECT_EQ(dialogo.ComboBoxDiario->currentData().toInt(), 5);
    // This line takes internal number 8, which the last refusal below needs to find in use.
    gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 3, 10, 8, true, 5000)});

    const QString listagem = pasta.filePath(QStringLiteral("diario.TXT"));
    escreverFicheiro(listagem, "a\r\nb\r\nc\r\n 04 2111                                                   "
                               "                                   12.00                                **\r\n");
    struct Caso {
        QString ficheiro;
        int numero;
        QString aviso;
    };
    // Each case gets past the checks before it and stops at its own. Neither diario.csv nor
    // nenhum.asc exists, yet the first is refused for its extension, so that check comes before
    // the search for the file. The listing's upper-case .TXT is accepted.
    const Caso casos[] = {
        {pasta.filePath(QStringLiteral("diario.csv")), 1,
         QStringLiteral("O ficheiro a importar tem de terminar em .ASC ou .TXT")},
        {pasta.filePath(QStringLiteral("nenhum.asc")), 1,
         QStringLiteral("O ficheiro a importar não foi encontrado: \r\n\r\n") +
             QDir::toNativeSeparators(pasta.filePath(QStringLiteral("nenhum.asc")))},
        {listagem, 0, QStringLiteral("Por favor introduza o número interno para o primeiro lançamento")},
        {listagem, 8, QStringLiteral("Já existem movimentos com esse número interno")},
    };
    for (const Caso &c : casos) {
        dialogo.EditFileName->setText(c.ficheiro);
        dialogo.SpinEditNint->setValue(c.numero);
        dialogo.btnGravar->click();
        EXPECT_EQ(respostas->lastMessage(), c.aviso);
        EXPECT_EQ(respostas->messages.back().caption, QStringLiteral(" ATENÇÃO"));
    }
    // Only the line stored by the test itself: none of the four refusals wrote anything.
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 1);

    // The locks are those the company's data hold now.
    comum().exec(QStringLiteral("DELETE FROM FirmasControl WHERE FNumero = 1 AND FAno = 2024"));
    // FBL03 set to 1 locks month 3, the month of the dialog. The old row is deleted first, so that
    // one row alone speaks for this company and year.
    comum().exec(QStringLiteral("INSERT INTO FirmasControl (FNumero, FAno, FBL03) VALUES (1, 2024, 1)"));
    // Number 9 is free, so the lock is the only thing left to stop the import.
    dialogo.SpinEditNint->setValue(9);
    dialogo.btnGravar->click();
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\nO ficheiro tem "
                             "movimentos de períodos bloqueados: 3 (Março).\r\n\r\nNada foi importado. Para os "
                             "importar, desbloqueie esses períodos nos dados da firma."));
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 1);
    // The lock is lifted in the database alone. The dialog is not shown again, so the next click
    // succeeds only if it reads the locks afresh.
    comum().exec(QStringLiteral("UPDATE FirmasControl SET FBL03 = 0 WHERE FNumero = 1 AND FAno = 2024"));

    respostas->clear();
    dialogo.btnGravar->click();
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    // The imported line carries journal 5, the one FormShow selected.
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT MovDiario FROM PLA_MOV WHERE MovNint = 9")).toInt(), 5);
    EXPECT_EQ(definicao(QStringLiteral("Exportação/Importação KV"), QStringLiteral("Nome do ficheiro a importar..")),
              listagem);
}

TEST_F(ExchangeDialogsTest, SalesDialogKeepsItsSettingsAndFindsTheTablesOfTheCompany)
{
    // The tax number becomes part of the table names the dialog looks for, as the labels below
    // show.
    form->ContribuinteFirma = QStringLiteral("501234567");
    // An old key is planted before the dialog is built; it must be gone before FormShow is even
    // called.
    FicheiroConfiguracao->writeString(QStringLiteral("Integração Pelko"),
                                      QStringLiteral("Prefixo - ND ................"), QStringLiteral("x"));
    TFormImportarLomvara dialogo;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormImportarLomvara")));
    EXPECT_FALSE(FicheiroConfiguracao->keyExists(QStringLiteral("Integração Pelko"),
                                                 QStringLiteral("Prefixo - ND ................")));
    dialogo.FormShow();
    EXPECT_EQ(dialogo.SpTBXTabControl1->currentIndex(), 0);
    EXPECT_EQ(dialogo.EditIvaNor->text(), QStringLiteral("243113"));
    EXPECT_EQ(dialogo.EditIvaNor->property("Tag").toInt(), 113);
    EXPECT_EQ(dialogo.SpinEditPadLeft->value(), 6);
    EXPECT_EQ(dialogo.LabelCliHis->text(), QStringLiteral("SNC_501234567_2024-03_CliHis.dbf"));
    // One click takes the period "2024-03" out of the names, so the tables written further down
    // are named without it.
    dialogo.CheckBoxDataIncluida->click();
    EXPECT_EQ(dialogo.LabelCliMes->text(), QStringLiteral("SNC_501234567_CliMes.dbf"));
    dialogo.btnSeguinte1->click();
    EXPECT_EQ(dialogo.SpTBXTabControl1->currentIndex(), 1);

    dialogo.EditPasta->setText(pasta.path());
    // This number comes back as MovNint 3 in the imported lines.
    dialogo.SpinEditNint->setValue(3);
    dialogo.btnImportar->click();
    EXPECT_TRUE(respostas->lastMessage().startsWith(
        QStringLiteral("Um ou mais ficheiros a importar não foram encontrados: \r\n\r\n")));
    {
        // Both writers live in a block of their own, so they are destroyed, and done with their
        // files, before the import opens them.
        dbf::Writer h(pasta.filePath(QStringLiteral("SNC_501234567_CliHis.dbf")),
                      {{QStringLiteral("SICTIP"), 'N', 2, 0},
                       {QStringLiteral("SICCLI"), 'N', 6, 0},
                       {QStringLiteral("SICDOC"), 'C', 12, 0},
                       {QStringLiteral("SICVAL"), 'N', 12, 2},
                       {QStringLiteral("SICDAT"), 'D', 8, 0},
                       {QStringLiteral("SICINC0"), 'N', 12, 2},
                       {QStringLiteral("SICINC1"), 'N', 12, 2},
                       {QStringLiteral("SICINC2"), 'N', 12, 2},
                       {QStringLiteral("SICINC3"), 'N', 12, 2},
                       {QStringLiteral("SICIVA1"), 'N', 12, 2},
                       {QStringLiteral("SICIVA2"), 'N', 12, 2},
                       {QStringLiteral("SICIVA3"), 'N', 12, 2},
                       {QStringLiteral("SICPRECO"), 'N', 2, 0}});
        // Six values for thirteen fields: the record stops at SICINC0, leaving the other bases and
        // the tax amounts without a value.
        h.append({"13", "0", "VB 1", "10.00", "20240302", "10.00"});
        // The customer table has its fields but no records, and the import must still go through.
        dbf::Writer c(pasta.filePath(QStringLiteral("SNC_501234567_CliMes.dbf")),
                      {{QStringLiteral("CNUM"), 'N', 6, 0},
                       {QStringLiteral("CNOM"), 'C', 40, 0},
                       {QStringLiteral("CCONTRIB"), 'C', 15, 0},
                       {QStringLiteral("CPAIS"), 'C', 2, 0}});
    }
    // The document has an amount in SICINC0 and no tax, and it is this account that receives the
    // sale.
    dialogo.EditVenIse->setText(QStringLiteral("7118"));
    dialogo.btnImportar->click();
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    EXPECT_EQ(dialogo.SpTBXTabControl1->currentIndex(), 3);
    // One document gives two lines under the same number, read in the order they were stored. Its
    // 10.00 is held as 100000, so the stored value is the amount times 10 000.
    EXPECT_EQ(linhasDe(firma(), QStringLiteral("SELECT MovNint, MovCon, MovValor FROM PLA_MOV ORDER BY rowid")),
              QStringList({"3|111|100000", "3|7118|100000"}));
    // The account typed just before the run is saved along with the folder once the import
    // succeeds.
    EXPECT_EQ(definicao(QStringLiteral("Integração Pelko"), QStringLiteral("Contas Vendas - Ise .........")),
              QStringLiteral("7118"));
    EXPECT_EQ(definicao(QStringLiteral("Integração Pelko"), QStringLiteral("Pasta de origem..............")),
              pasta.path());
}

TEST_F(ExchangeDialogsTest, EachMovementDialogProposesAFolderThatExistsAndRemembersItsOwn)
{
    gravarLinhas(firma(), {linhaMov(QStringLiteral("2111"), 3, 10, 1, true, 5000),
                           linhaMov(QStringLiteral("6221"), 3, 10, 1, false, 5000)});
    // Both dialogs are built before any setting is written, so the values checked later must be
    // read when they are shown.
    TFormExportarMov exportar;
    TFormImportarMov importar;
    const QString destino = pasta.filePath(QStringLiteral("saida"));
    const QString origem = pasta.filePath(QStringLiteral("entrada"));
    ASSERT_TRUE(QDir().mkpath(destino));
    ASSERT_TRUE(QDir().mkpath(origem));

    // A folder remembered from a run that is gone is not proposed.
    ASSERT_TRUE(FicheiroConfiguracao->writeString(kSeccaoMov, QStringLiteral("Pasta de destino............."),
                                                  pasta.filePath(QStringLiteral("apagada"))));
    exportar.FormShow();
    // The expected folder is what PastaParaPropor gives when nothing is remembered: a deleted
    // folder must count as no folder at all.
    EXPECT_EQ(exportar.EditPasta->text(), PastaParaPropor(QString()));
    EXPECT_TRUE(QFileInfo(exportar.EditPasta->text()).isDir());

    // The export writes into a folder; the import that never ran proposes it.
    respostas->files.push_back(destino);
    exportar.EditPastaButtonClick();
    exportar.btnGravar->click();
    // The rest of the test reads and copies this file, so it stops here if the export wrote
    // nothing.
    ASSERT_TRUE(QFileInfo::exists(destino + QStringLiteral("/MOV_001_2024.asc")));
    importar.FormShow();
    // The import has no folder of its own yet, so it falls back on the one the export has just
    // saved.
    EXPECT_EQ(importar.EditPasta->text(), destino);

    // The import reads from another folder: each dialog keeps its own.
    ASSERT_TRUE(QFile::copy(destino + QStringLiteral("/MOV_001_2024.asc"), origem + QStringLiteral("/MOV_001_2024.asc")));
    // From here the import has its own folder. The copied file holds lines the company already
    // has, but the run still ends well and saves where it read from.
    respostas->files.push_back(origem);
    importar.EditPastaButtonClick();
    importar.btnGravar->click();
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    importar.FormShow();
    EXPECT_EQ(importar.EditPasta->text(), origem);
    // Showing the export after the import's run proves that the import did not overwrite the
    // export's key.
    exportar.FormShow();
    EXPECT_EQ(exportar.EditPasta->text(), destino);
}

} // namespace
