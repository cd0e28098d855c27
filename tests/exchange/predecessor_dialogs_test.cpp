/*
 * Drives the four dialogs that bring books over from the predecessor program, clicking their
 * buttons and reading back labels, pages, messages, sounds and the databases. The shared fixture
 * writes one old company-year, 2/2009, with a journal row that cannot be imported, and gives the
 * common file its control row; the tests then change that folder, the template or the stored
 * settings to reach the refusals. Messages, sounds and folder choices go through respostas, which
 * hands out prepared answers and keeps what was shown. A dialog is shown with FormShow() before
 * its buttons are clicked.
 */
#include "core/companies/abertura_firma.h"
#include "core/helpers/opcoes_registadas.h"
#include "exchange/predecessor/form_importar_firma_corr_v7.h"
#include "exchange/predecessor/form_importar_firmas.h"
#include "exchange/predecessor/form_poc2snc_importar_mov.h"
#include "exchange/predecessor/form_poc2snc_importar_plano.h"
#include "exchange/predecessor/importacao_firmas_poc.h"
#include "exchange_fixture.h"
#include "platform/text/ini_file.h"
#include "predecessor_fixture.h"
#include "support/scope_exit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>

namespace
{

// Company 2 of 2009 exists here as an old folder and a control row but not yet as a new file,
// while the base fixture has 1/2024 open. That difference lets a test see whether a dialog gave
// the open year back.
class PredecessorDialogsTest : public ExchangeTest
{
protected:
    // The base SetUp() has to run first, since pasta and comum() are used right after it.
    // PastaAnoPoc() also creates the folder, which the EscreverDbf() calls below need.
    void SetUp() override
    {
        ExchangeTest::SetUp();
        pastaUser = pasta.filePath(QStringLiteral("Pelko/Poc7/User"));
        pastaAno = PastaAnoPoc(pastaUser, 2, 2009);
        // The tests read FImportada from this row; without it their query would find nothing to
        // report on.
        comum().insert(QStringLiteral("FirmasControl"),
                       {{QStringLiteral("FNumero"), 2}, {QStringLiteral("FAno"), 2009}});
        // 0105 is 5 January, but 0199 would be day 99 of month 1, so the second line is the row an
        // import has to leave out and report.
        EscreverDbf(pastaAno + QStringLiteral("/POC_MOV.DBF"), kCamposMov,
                    {MovPoc("21", "0105", 1, 1, true, "1.00"), MovPoc("71", "0199", 1, 1, false, "1.00")});
        EscreverDbf(pastaAno + QStringLiteral("/POC_PLA.DBF"), kCamposPla,
                    {ContaPlaPoc("M", "21", "Clientes", "1.00")});
        // A header without rows: an empty table is accepted and counted as 0, whereas an absent
        // one stops the import.
        EscreverDbf(pastaAno + QStringLiteral("/POC_ANA.DBF"), kCamposAna, {});
        EscreverDbf(pastaAno + QStringLiteral("/POC_CUS.DBF"), kCamposCus, {});
    }

    // Relative, because the dialog's label and DatabaseFileName() show the name this way; to look
    // for the file on disk the tests go through pasta.filePath(novo).
    const QString novo = QStringLiteral("UserDB/002/SNC_Firma002_2009.abs");
    QString pastaUser, pastaAno;
};

} // namespace

// Walks the three pages in order: confirm, import, convert. One of the two journal lines is bad,
// which shows that a partial result still creates the file, marks the year and lets the user go on
// to the conversion.
TEST_F(PredecessorDialogsTest, CompanyYearDialogImportsShowsTheCountsAndLeadsToTheConversion)
{
    TFormImportarFirmaCorrV7 d;
    d.Preparar(pastaAno, novo, 2, 2009);
    d.FormShow();
    EXPECT_TRUE(respostas->heard(ui::Sound::Alert));
    EXPECT_EQ(d.NxGroupHeaderImportar->text(), QStringLiteral("Passo 1 - Confirmar importação"));
    EXPECT_EQ(d.SpTBXLabelNewDB2->text(), novo);
    d.BtnImportar1->click();
    EXPECT_EQ(d.Paginas->currentIndex(), 1);
    EXPECT_EQ(d.NxGroupHeaderImportar->text(), QStringLiteral("Passo 2 - Importar ficheiros"));

    // The import happens on this click, within the call, so the results can be checked straight
    // afterwards.
    d.BtnImportar2->click();
    EXPECT_TRUE(d.Importado());
    EXPECT_FALSE(d.BtnImportar2->isEnabled());
    EXPECT_TRUE(d.BtnSair2->isEnabled());
    EXPECT_EQ(d.BtnSair2->text(), QStringLiteral("&Continuar"));
    // The count is of rows read, not of rows stored: two were read and the one dated 0199 was left
    // out, hence "2" with "Erros: 1" and the red style.
    EXPECT_EQ(d.CheckBoxPlaMov->text(), QStringLiteral("2 Movimentos - Erros: 1"));
    EXPECT_TRUE(d.CheckBoxPlaMov->styleSheet().contains(QStringLiteral("red")));
    EXPECT_EQ(d.CheckBoxPlaGer->text(), QStringLiteral("1 Plano Geral"));
    EXPECT_EQ(d.CheckBoxPlaCus->text(), QStringLiteral("0 Centros de Custo"));
    // The rows left out are named; no success sound.
    EXPECT_TRUE(respostas->lastMessage().contains(QStringLiteral("Registo 2 do ficheiro")))
        << respostas->lastMessage().toStdString();
    EXPECT_FALSE(respostas->heard(ui::Sound::Ok));
    EXPECT_TRUE(QFile::exists(pasta.filePath(novo)));
    EXPECT_TRUE(comum().scalar(QStringLiteral("SELECT FImportada FROM FirmasControl WHERE FNumero = 2")).toBool());

    d.BtnSair2->click();
    EXPECT_EQ(d.Paginas->currentIndex(), 2);
    EXPECT_EQ(d.NxGroupHeaderImportar->text(), QStringLiteral("Passo 3 - Converter contas"));
    // The conversion runs on the new file; the year open before comes back.
    QString convertido;
    int firmaConvertida = 0, anoConvertido = 0;
    // Takes the place of the conversion form under its registered name. The values are copied
    // while the handler runs, because the dialog switches back to the earlier year before click()
    // returns.
    RegistarOpcao(QStringLiteral("TFormManutencaoConversaoDeContas"), [&] {
        convertido = modulo->DatabaseFirma.DatabaseFileName();
        firmaConvertida = form->FirmaActual;
        anoConvertido = form->AnoActual;
        return 0;
    });
    // The handler holds references to local variables of this test, so it must be gone before they
    // are. Declared after them, this guard runs before they are destroyed, even when an assertion
    // leaves the test early.
    const ScopeExit retirar([] { RegistarOpcao(QStringLiteral("TFormManutencaoConversaoDeContas"), {}); });
    d.BtnContinuar->click();
    EXPECT_EQ(convertido, novo);
    EXPECT_EQ(firmaConvertida, 2);
    EXPECT_EQ(anoConvertido, 2009);
    // 1/2024 was open before the dialog, so company, year and file name must all be back, with the
    // database connected again.
    EXPECT_EQ(form->FirmaActual, 1);
    EXPECT_EQ(form->AnoActual, 2024);
    EXPECT_EQ(modulo->DatabaseFirma.DatabaseFileName(), QStringLiteral("UserDB/001/SNC_Firma001_2024.abs"));
    EXPECT_TRUE(modulo->DatabaseFirma.Connected());
}

// Three failures one after the other: no template, an old table that is absent, and a template
// that breaks the import part of the way through. After the last two the new file must not exist.
TEST_F(PredecessorDialogsTest, CompanyYearDialogRefusesAMissingTemplateAndABadFileCreatingNothing)
{
    const QString modelo = pasta.filePath(QLatin1String(kModeloFirmaVazia));
    // Renaming hides the template without losing it; the same file is needed again further down.
    ASSERT_TRUE(QFile::rename(modelo, modelo + QStringLiteral(".x")));
    {
        TFormImportarFirmaCorrV7 d;
        d.Preparar(pastaAno, novo, 2, 2009);
        d.FormShow();
        d.BtnImportar1->click();
        d.BtnImportar2->click();
        ASSERT_FALSE(respostas->messages.empty());
        EXPECT_EQ(respostas->messages.back().text,
                  QStringLiteral("Não foi possível encontrar o ficheiro de referência\r\npara criar a nova "
                                 "firma.\r\n\r\nFicheiro não encontrado:  Std_Firma000.abs"));
        EXPECT_EQ(respostas->messages.back().caption, QStringLiteral("Erro de Acesso à Pasta do Sistema do Programa"));
        EXPECT_FALSE(d.BtnImportar2->isEnabled());
        EXPECT_FALSE(d.BtnSair2->isEnabled());
    }
    // Put back before the next case, which would otherwise meet the refusal for the template
    // instead of the one for POC_ANA.DBF.
    ASSERT_TRUE(QFile::rename(modelo + QStringLiteral(".x"), modelo));

    // Without this table the year cannot be read, so the message has to name it, the year stays
    // unmarked and the button offers to leave instead of to continue.
    QFile::remove(pastaAno + QStringLiteral("/POC_ANA.DBF"));
    TFormImportarFirmaCorrV7 d;
    d.Preparar(pastaAno, novo, 2, 2009);
    d.FormShow();
    d.BtnImportar1->click();
    d.BtnImportar2->click();
    EXPECT_TRUE(
        respostas->lastMessage().startsWith(QStringLiteral("Não foi possível importar os ficheiros da versão 7")));
    EXPECT_TRUE(respostas->lastMessage().contains(QStringLiteral("POC_ANA.DBF")));
    EXPECT_FALSE(d.Importado());
    EXPECT_EQ(d.BtnSair2->text(), QStringLiteral("&Sair"));
    EXPECT_TRUE(d.BtnSair2->isEnabled());
    EXPECT_FALSE(QFile::exists(pasta.filePath(novo)));
    EXPECT_FALSE(comum().scalar(QStringLiteral("SELECT FImportada FROM FirmasControl WHERE FNumero = 2")).toBool());

    // A run that fails half way (the template lacks the cost centres) shows
    // no counts of what was undone.
    EscreverDbf(pastaAno + QStringLiteral("/POC_ANA.DBF"), kCamposAna, {});
    {
        // The cost centres are the last of the four tables, so the journal and the general chart
        // have already been gone through when the import fails on the dropped table.
        db::Database m;
        m.open(modelo);
        m.exec(QStringLiteral("DROP TABLE PLA_CUS"));
    }
    // The same form is shown again after a failure, so FormShow() has to bring it back to a state
    // from which both steps can be repeated.
    d.FormShow();
    d.BtnImportar1->click();
    d.BtnImportar2->click();
    EXPECT_TRUE(
        respostas->lastMessage().startsWith(QStringLiteral("Não foi possível importar os ficheiros da versão 7")));
    // Plain captions again: a count such as "2 Movimentos" would speak of rows that were rolled
    // back with the file.
    EXPECT_EQ(d.CheckBoxPlaMov->text(), QStringLiteral("Movimentos"));
    EXPECT_EQ(d.CheckBoxPlaGer->text(), QStringLiteral("Plano Geral"));
    EXPECT_FALSE(QFile::exists(pasta.filePath(novo)));
}

// Follows one dialog through a folder choice, two refusals and a successful import. The folder is
// remembered in the settings after the success, not at the time it is chosen.
TEST_F(PredecessorDialogsTest, CompanyListDialogImportsOnceAndKeepsTheFolder)
{
    EscreverDbf(pastaUser + QStringLiteral("/POC_FIR.DBF"), kCamposFir,
                {{{"FNUM", "2"}, {"FANO", "2009"}, {"FNOME", "Importada Lda"}}});
    EscreverDbf(pastaUser + QStringLiteral("/POC_DIA.DBF"), kCamposDia, {{{"DIADES", "Caixa"}}});
    const QString seccao = QString::fromUtf8(kSeccaoPastaUserV7);
    const QString chave = QString::fromUtf8(kChavePastaUserV7);
    TFormImportarFirmas d;
    d.FormShow();
    // With no folder stored yet, the dialog proposes the predecessor's usual place on the
    // program's disk.
    EXPECT_EQ(d.NxFolderOldFiles->text(),
              QDir::toNativeSeparators(id->DiscoPrograma + QStringLiteral("/Pelko/Poc7/User")));
    EXPECT_TRUE(d.CheckBoxFirmas->isChecked());
    EXPECT_FALSE(d.CheckBoxTabDia->isChecked());

    // The folder button asks for the old program's "User" folder by name.
    respostas->files.push_back(pastaUser);
    d.NxFolderOldFilesButtonClick();
    ASSERT_FALSE(respostas->fileRequests.empty());
    EXPECT_EQ(respostas->fileRequests.back().caption, QStringLiteral("Seleccione a Pasta \"User\" do programa antigo"));
    EXPECT_EQ(respostas->fileRequests.back().kind, ui::FileRequest::Kind::Folder);
    EXPECT_EQ(d.NxFolderOldFiles->text(), QDir::toNativeSeparators(pastaUser));

    // A folder without the list is refused.
    d.NxFolderOldFiles->setText(pastaAno);
    // pastaAno holds the tables of one year; POC_FIR.DBF lies two levels higher, in the user
    // folder.
    d.ButtonImportar->click();
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Não foi possível encontrar o ficheiro \"POC_FIR.DBF\" na pasta especificada !"));

    // Another program with the common file open: nothing changes.
    const auto firmasAntes = comum().query(QStringLiteral("SELECT FirNumero, FirNome FROM Firmas ORDER BY FirNumero"));
    // The trailing slash is deliberate: the folder stored after the import is expected without it.
    d.NxFolderOldFiles->setText(pastaUser + QStringLiteral("/"));
    d.CheckBoxTabDia->setChecked(true);
    {
        // A second connection to the same file is enough to deny the exclusive access the import
        // asks for. It lives in its own block so that it is gone before the next click.
        db::Database outro;
        outro.open(modulo->DatabaseComum.resolvedFileName());
        d.ButtonImportar->click();
    }
    EXPECT_EQ(respostas->messages.back().text, TextoSemAcessoExclusivo(TabFirmas));
    EXPECT_EQ(respostas->messages.back().caption, QStringLiteral(" Atenção"));
    EXPECT_FALSE(d.Importado());
    // A refusal of this kind can pass, so the button stays enabled; a click on a disabled button
    // would do nothing, and the retry below depends on it.
    EXPECT_TRUE(d.ButtonImportar->isEnabled());
    EXPECT_EQ(comum().query(QStringLiteral("SELECT FirNumero, FirNome FROM Firmas ORDER BY FirNumero")), firmasAntes);
    EXPECT_FALSE(FicheiroConfiguracao->keyExists(seccao, chave));

    d.ButtonImportar->click();
    EXPECT_TRUE(d.Importado());
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    EXPECT_EQ(FicheiroConfiguracao->readString(seccao, chave), pastaUser);
    EXPECT_EQ(d.ButtonFechar->text(), QStringLiteral("&Continuar"));
    EXPECT_FALSE(d.ButtonImportar->isEnabled());
    EXPECT_EQ(d.CheckBoxFirmas->text(), QStringLiteral("1 Firmas"));
    EXPECT_EQ(d.CheckBoxTabDia->text(), QStringLiteral("1 Tipos de Diários"));
    // The import needs the common file exclusively, but the program goes on with it shared, so
    // both the connection and its mode are checked.
    ASSERT_TRUE(modulo->DatabaseComum.Connected());
    EXPECT_FALSE(modulo->DatabaseComum.Exclusive());
    EXPECT_EQ(comum().scalar(QStringLiteral("SELECT FirNome FROM Firmas")).toString(), QStringLiteral("Importada Lda"));
    d.ButtonFechar->click();
    EXPECT_EQ(d.Paginas->currentIndex(), 1);
}

// Replaces the journal of the open year 1/2024 from the old file. It first checks that nothing can
// start without the confirmation box, then that an absent file is reported.
TEST_F(PredecessorDialogsTest, MovementReimportDialogAsksForConfirmationAndTheOldFile)
{
    TFormPoc2sncImportarMov d;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormPoc2sncImportarMov")));
    d.FormShow();
    EXPECT_FALSE(d.btnGravar->isEnabled());
    d.CheckBoxConfirmar->setChecked(true);
    EXPECT_TRUE(d.btnGravar->isEnabled());
    d.btnGravar->click();
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Não foi possível encontrar o ficheiro antigo POC_MOV.DBF para importar"));
    EXPECT_EQ(respostas->messages.back().caption, QStringLiteral("Ficheiro não encontrado"));

    // Stored with a trailing backslash, which the lookup of the journal has to cope with on its
    // way to the folder of 1/2024.
    FicheiroConfiguracao->writeString(QString::fromUtf8(kSeccaoPastaUserV7), QString::fromUtf8(kChavePastaUserV7),
                                      pastaUser + QStringLiteral("\\"));
    EscreverDbf(PastaAnoPoc(pastaUser, 1, 2024) + QStringLiteral("/POC_MOV.DBF"), kCamposMov,
                {MovPoc("21", "0305", 1, 1, true, "2.00"), MovPoc("71", "0305", 1, 1, false, "2.00")});
    // An earlier line on account 6221, which does not occur in the old file. Two lines in total
    // and none on 6221 prove that the journal was replaced, not added to.
    escrever({1, 3, 1, 9, QStringLiteral("6221"), true, 100, QStringLiteral("Antiga")});
    d.btnGravar->click();
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toInt(), 2);
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE MovCon = '6221'")).toInt(), 0);
}

// Copies the chart of 5/2009 into the open year. No company chosen and a company without a file
// are refused first; the second message shows the path that was tried.
TEST_F(PredecessorDialogsTest, ChartCopyDialogRefusesNoCompanyAndAMissingFileThenCopies)
{
    TFormPoc2sncImportarPlano d;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormPoc2sncImportarPlano")));
    d.FormShow();
    EXPECT_EQ(d.EditCopiaAno->value(), 2009);
    EXPECT_TRUE(d.CheckBoxNo21->isChecked());
    d.btnGravar->click();
    EXPECT_EQ(respostas->lastMessage(), QStringLiteral("Por favor indique uma firma para a importação"));
    d.EditCopiaFirma->setValue(5);
    d.btnGravar->click();
    EXPECT_EQ(respostas->lastMessage(),
              QStringLiteral("Não foi possível encontar o ficheiro ") +
                  QDir::toNativeSeparators(QStringLiteral("UserDB/005/SNC_Firma005_2009.abs")));

    const QString origem = pasta.filePath(QStringLiteral("UserDB/005/SNC_Firma005_2009.abs"));
    QDir().mkpath(QFileInfo(origem).absolutePath());
    ASSERT_TRUE(QFile::copy(pasta.filePath(QLatin1String(kModeloFirmaVazia)), origem));
    // QFile::copy() carries the permissions over, so the copy is made writable in case the
    // template is read-only.
    QFile::setPermissions(origem, QFile::ReadOwner | QFile::WriteOwner);
    {
        db::Database o;
        o.open(origem);
        // Leaves account 21 and adds 2111 below it. With CheckBoxNo21 ticked the copy drops 2111
        // and keeps its heading, so the list reads "21" and not "21,2111".
        o.exec(QStringLiteral("DELETE FROM PLA_GER WHERE PlaCon <> '21'"));
        o.insert(QStringLiteral("PLA_GER"),
                 {{QStringLiteral("PlaTip"), QStringLiteral("M")}, {QStringLiteral("PlaCon"), QStringLiteral("2111")}});
    }
    d.btnGravar->click();
    EXPECT_TRUE(respostas->heard(ui::Sound::Ok));
    ASSERT_TRUE(modulo->DatabaseFirma.Connected());
    EXPECT_EQ(firma().scalar(QStringLiteral("SELECT GROUP_CONCAT(PlaCon) FROM PLA_GER")).toString(),
              QStringLiteral("21"));
}
