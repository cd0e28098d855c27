/*
 * Puts the SAF-T, ATD and DEFIR export dialogs through refusals, failures and successful runs.
 * Each test fills the fields, clicks the button and reads the messages in `respostas`, the file on
 * disk and the saved settings. The common thread is that settings are written only once an export
 * has succeeded, and that FormShow brings them back. Messages accumulate within a test unless
 * cleared, so the expected counts depend on every earlier click.
 */
#include "exchange_fixture.h"

#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/defir/form_exportar_defir.h"
#include "exchange/saft/definicoes_saft.h"
#include "exchange/saft/form_exportar_atd.h"
#include "exchange/saft/form_exportar_saft.h"
#include "platform/text/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

namespace
{

using ExportDialogsTest = ExchangeTest;

// A key that was never written reads as "<nenhum>", so the tests can tell "not saved" from "saved
// empty".
QString definicao(const QString &seccao, const QString &chave)
{
    return FicheiroConfiguracao->readString(seccao, chave, QStringLiteral("<nenhum>"));
}

TEST_F(ExportDialogsTest, SaftDialogExportsAndKeepsTheNameOnlyAfterSuccess)
{
    // An identification the tax authority accepts: no warning before writing.
    comum().exec(QStringLiteral("UPDATE Firmas SET FirContrib = 501234560 WHERE FirNumero = 1"));
    TFormExportarSaft dialogo;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormExportarSaft")));
    dialogo.FormShow();
    // Nothing has been saved yet, so the name proposed lies in the temporary folder.
    EXPECT_EQ(dialogo.EditFileName->text(), id->PastaTemp + QStringLiteral("/SAF-T-PT.xml"));
    EXPECT_EQ(dialogo.LabelAno->text(), QStringLiteral("Ano fiscal de 2024"));
    // Two movements of 1000 on opposite sides of the same entry. The "ő" in the first cannot be
    // represented in the file and brings the note about "?" into the success message.
    escrever({1, 4, 2, 9, QStringLiteral("6221"), true, 1000, QStringLiteral("Conserto ő")});
    escrever({1, 4, 2, 9, QStringLiteral("2211"), false, 1000, QStringLiteral("Conserto")});

    // A name that is not .xml is refused before anything is written.
    const QString txt = pasta.filePath(QStringLiteral("saft.txt"));
    dialogo.EditFileName->setText(txt);
    dialogo.btnGravar->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].text, QStringLiteral("O ficheiro a exportar tem de terminar em .XML"));
    EXPECT_EQ(respostas->messages[0].caption, QStringLiteral(" ATENÇÃO"));
    EXPECT_FALSE(QFileInfo::exists(txt));

    // A folder that does not exist: the error, no success, no setting.
    dialogo.EditFileName->setText(pasta.filePath(QStringLiteral("nao/existe/saft.xml")));
    dialogo.btnGravar->click();
    ASSERT_EQ(respostas->messages.size(), 2u);
    // The second message of the test, since the refusal of the .txt name is still in the list.
    EXPECT_EQ(respostas->messages[1].type, ui::MessageType::Error);
    EXPECT_TRUE(respostas->messages[1].text.startsWith(
        QStringLiteral("Não foi possível exportar para o SAF-T PT\r\n\r\nMensagem de erro:\r\n\r\n")));
    // Neither the refused name nor the failed write may have stored the file name.
    EXPECT_EQ(definicao(kSeccaoSaft, kChaveFicheiroSaft), QStringLiteral("<nenhum>"));
    // Both buttons must be usable again after the error, so that the user can correct the folder
    // or leave.
    EXPECT_TRUE(dialogo.btnGravar->isEnabled());
    EXPECT_TRUE(dialogo.btnSair->isEnabled());

    // The extension is accepted in either case, and the second name replaces the first in the
    // settings.
    for (const char *nome : {"saft.xml", "SAFT.XML"}) {
        const QString ficheiro = pasta.filePath(QLatin1String(nome));
        dialogo.EditFileName->setText(ficheiro);
        dialogo.btnGravar->click();
        EXPECT_TRUE(QFileInfo::exists(ficheiro)) << nome;
        EXPECT_EQ(respostas->messages.back().caption, QStringLiteral("Exportação SAF-T PT"));
        // The expected count is taken from the chart itself: every account once, accounts of type
        // 'M' under 211 or 221 once more, and 2 on top. A chart of 10 accounts with 3 of that kind
        // would give 10 + 3 + 2 = 15.
        const qint64 itens = firma().scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER")).toLongLong() +
                             firma()
                                 .scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_GER WHERE PlaTip = 'M' AND "
                                                        "(PlaCon LIKE '211%' OR PlaCon LIKE '221%')"))
                                 .toLongLong() +
                             2;
        EXPECT_EQ(respostas->messages.back().text,
                  QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados %1 itens.\r\n\r\n2 caracteres "
                                 "que o ficheiro não pode representar foram escritos como \"?\".")
                      .arg(itens));
        EXPECT_EQ(definicao(kSeccaoSaft, kChaveFicheiroSaft), ficheiro);
        // Compared with the bar's own maximum, so the test holds whatever number of steps the
        // export uses.
        EXPECT_EQ(dialogo.ProgressBar1->value(), dialogo.ProgressBar1->maximum());
    }
    dialogo.FormShow();
    // The last successful name is the one proposed, in the capitals it was typed in.
    EXPECT_EQ(dialogo.EditFileName->text(), pasta.filePath(QStringLiteral("SAFT.XML")));
}

TEST_F(ExportDialogsTest, SaftDialogOnAnotherChartWritesOnlyWhenTheUserConfirms)
{
    // A tax number the file can carry, so that only the chart is in question.
    comum().exec(QStringLiteral("UPDATE Firmas SET FirContrib = 501234560 WHERE FirNumero = 1"));
    TFormExportarSaft dialogo;
    const QString ficheiro = pasta.filePath(QStringLiteral("saft.xml"));
    // The Portuguese chart: no question.
    dialogo.FormShow();
    dialogo.EditFileName->setText(ficheiro);
    dialogo.btnGravar->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].caption, QStringLiteral("Exportação SAF-T PT"));
    // The file is removed so that finding it later can only mean that the later export wrote it.
    ASSERT_TRUE(QFile::remove(ficheiro));

    struct Caso {
        const char *tabela;
        const char *pais;
    };
    // The order of the cases matters, because the renaming below relies on Angola coming first.
    for (const Caso &c : {Caso{"PLA_GER_AO", "Angola"}, Caso{"PLA_GER_MZ", "Moçambique"}}) {
        SCOPED_TRACE(c.pais);
        // The chart in use is whichever table is called PLA_GER, so that name has to be freed
        // before another takes it. In the first round the Portuguese chart steps aside as
        // PLA_GER_PT; in the second that table exists, so PLA_GER is the Angolan chart and gets
        // its own name back.
        if (!firma().tableExists(QStringLiteral("PLA_GER_PT")))
            firma().renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
        else
            firma().renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_AO"));
        firma().renameTable(QLatin1String(c.tabela), QStringLiteral("PLA_GER"));
        for (const bool confirmar : {false, true}) {
            respostas->clear();
            // The answer is queued before the click that raises the question; clearing first makes
            // the question message 0 in each round.
            respostas->answers.push_back(confirmar ? ui::ModalResult::Yes : ui::ModalResult::No);
            // The dialog is not shown again after the renaming, so the chart has to be recognised
            // at the moment of the click.
            dialogo.btnGravar->click();
            ASSERT_FALSE(respostas->messages.empty());
            const ui::MessageRequest &aviso = respostas->messages[0];
            EXPECT_EQ(aviso.text, QStringLiteral("O SAF-T (PT) é um formulário da Autoridade Tributária e Aduaneira "
                                                 "portuguesa e não se aplica a esta firma, que tem o plano de contas "
                                                 "de ") +
                                      QString::fromUtf8(c.pais) +
                                      QStringLiteral(".\r\n\r\nDeseja continuar mesmo assim ?"));
            EXPECT_EQ(aviso.buttons, ui::Buttons(ui::Button::Yes | ui::Button::No));
            // No is the default, so pressing Enter without reading does not start the export.
            EXPECT_EQ(aviso.defaultButton, ui::Button::No);
            // Answering No leaves the question alone in the list and no file; answering Yes adds
            // the result message and writes the file.
            EXPECT_EQ(respostas->messages.size(), confirmar ? 2u : 1u);
            EXPECT_EQ(QFileInfo::exists(ficheiro), confirmar);
            QFile::remove(ficheiro);
        }
    }
}

TEST_F(ExportDialogsTest, AtdNoticeClosesAndThenOpensTheSaftExport)
{
    // Both dialogs stay alive through the loop, because the notice and the export it may lead to
    // are opened by name and not by the test.
    TFormExportarSaft saft;
    TFormExportarATD atd;
    for (const bool exportar : {true, false}) {
        respostas->clear();
        // Plays the user inside the notice: it presses one of the two buttons and checks that the
        // notice is already hidden. The dialog's real result is passed on, so the program decides
        // by it whether to open the export.
        respostas->dialogs.push_back([exportar](QDialog &d) {
            auto &aviso = static_cast<TFormExportarATD &>(d);
            (exportar ? aviso.btnGravar : aviso.btnSair)->click();
            EXPECT_FALSE(aviso.isVisible());
            return aviso.result();
        });
        // The SAF-T dialog, if it opens, is simply dismissed; only the fact that it was shown
        // matters.
        respostas->dialogs.push_back([](QDialog &) { return int(QDialog::Rejected); });
        ExecutarOpcaoRegistada(QStringLiteral("TFormExportarATD"));
        // The class names are collected in the order shown, which proves that the notice came
        // before the export.
        QStringList mostrados;
        for (const auto &d : respostas->shownDialogs)
            mostrados << d.className;
        EXPECT_EQ(mostrados,
                  exportar ? (QStringList{QStringLiteral("TFormExportarATD"), QStringLiteral("TFormExportarSaft")})
                           : QStringList{QStringLiteral("TFormExportarATD")});
        // When the notice is dismissed the second answer is never used, so the queue is emptied.
        respostas->dialogs.clear();
    }
}

TEST_F(ExportDialogsTest, DefirDialogSwitchesFolderAndSavesItsSettingsAfterSuccess)
{
    TFormExportarDefir dialogo;
    EXPECT_TRUE(OpcaoRegistada(QStringLiteral("TFormExportarDefir")));
    dialogo.FormShow();
    // These are the values with no settings saved; the test later moves the numeric and choice
    // fields away from them, so that saved values cannot be mistaken for defaults.
    EXPECT_FALSE(dialogo.CheckBoxSNC->isChecked());
    EXPECT_EQ(dialogo.EditPasta->text(), id->PastaDocumentos);
    EXPECT_EQ(dialogo.EditFicheiro->text(), QStringLiteral("DEFIR_001_2024.asc"));
    EXPECT_EQ(dialogo.LabelAno->text(), QStringLiteral("Ano de 2024"));
    EXPECT_EQ(dialogo.SpinEditMes->value(), 12);
    EXPECT_EQ(dialogo.SpinEditFactor->value(), 1);
    EXPECT_EQ(dialogo.SpinEditDecimais->value(), 2);
    EXPECT_EQ(dialogo.ComboBoxVirgula->currentIndex(), 0);
    EXPECT_EQ(dialogo.RadioGroupTipoB->ItemIndex(), 0);

    const QString destino = pasta.filePath(QStringLiteral("defir"));
    ASSERT_TRUE(QDir().mkpath(destino));
    // A folder other than the default is typed first, so that unticking the box can be seen to
    // restore the typed folder and not the documents folder.
    dialogo.EditPasta->setText(destino);
    dialogo.CheckBoxSNC->click();
    EXPECT_EQ(dialogo.EditPasta->text(), id->PastaTemp);
    dialogo.CheckBoxSNC->click();
    EXPECT_EQ(dialogo.EditPasta->text(), destino);

    dialogo.EditFicheiro->setText(QStringLiteral("DEFIR.txt"));
    dialogo.btnGravar->click();
    ASSERT_EQ(respostas->messages.size(), 1u);
    EXPECT_EQ(respostas->messages[0].text, QStringLiteral("O ficheiro a exportar tem de terminar em .ASC"));
    EXPECT_EQ(respostas->messages[0].caption, QStringLiteral(" ATENÇÃO"));
    EXPECT_EQ(definicao(QStringLiteral("DEFIR"), QStringLiteral("Factor de conversão..........")),
              QStringLiteral("<nenhum>"));

    // The same extension in capitals is accepted, so from here on only the folder can make the
    // export fail.
    dialogo.EditFicheiro->setText(QStringLiteral("DEFIR_001_2024.ASC"));
    dialogo.SpinEditFactor->setValue(100);
    dialogo.SpinEditDecimais->setValue(0);
    dialogo.ComboBoxVirgula->setCurrentIndex(1);
    dialogo.RadioGroupTipoB->SetItemIndex(2);
    dialogo.CheckBoxDOS->setChecked(true);
    // Zero is a value the month field accepts, and it differs from the 12 proposed at first.
    dialogo.SpinEditMes->setValue(0);

    // A folder that does not exist: the error, and the settings stay.
    dialogo.EditPasta->setText(pasta.filePath(QStringLiteral("nao/existe")));
    dialogo.btnGravar->click();
    ASSERT_EQ(respostas->messages.size(), 2u);
    EXPECT_TRUE(respostas->messages[1].text.startsWith(
        QStringLiteral("Não foi possível exportar para o DEFIR Pro\r\n\r\nMensagem de erro:\r\n\r\n")));
    // The changed factor was on screen when the write failed, and still it must not have been
    // stored.
    EXPECT_EQ(definicao(QStringLiteral("DEFIR"), QStringLiteral("Factor de conversão..........")),
              QStringLiteral("<nenhum>"));

    // Only the folder changes; the other fields keep what was entered before the failed attempt.
    dialogo.EditPasta->setText(destino);
    dialogo.btnGravar->click();
    const QString ficheiro = QDir(destino).filePath(QStringLiteral("DEFIR_001_2024.ASC"));
    const QByteArray bytes = ler(ficheiro);
    EXPECT_FALSE(bytes.isEmpty());
    ASSERT_EQ(respostas->messages.size(), 3u);
    EXPECT_EQ(respostas->messages[2].caption, QStringLiteral("Exportação DEFIR"));
    // The number of items is checked against the file itself: one for each line, counted by its CR
    // LF ending.
    EXPECT_EQ(respostas->messages[2].text,
              QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados %1 itens.").arg(bytes.count("\r\n")));
    // The settings are read back from storage and not from the widgets, so this proves that the
    // successful run wrote them.
    const DefinicoesDefir d = DefinicoesDefir::Ler();
    EXPECT_FALSE(d.usarPastaTemp);
    EXPECT_TRUE(d.caracteresDos);
    EXPECT_EQ(d.factor, 100);
    EXPECT_EQ(d.separador, 1);
    EXPECT_EQ(d.decimais, 0);
    EXPECT_EQ(d.tipo, 2);
    EXPECT_EQ(d.pasta, destino);

    // Shown again: the settings come back, the period is kept.
    dialogo.FormShow();
    EXPECT_EQ(dialogo.SpinEditFactor->value(), 100);
    EXPECT_EQ(dialogo.RadioGroupTipoB->ItemIndex(), 2);
    // The first showing proposed month 12; this one must leave the user's 0 in place.
    EXPECT_EQ(dialogo.SpinEditMes->value(), 0);
    EXPECT_EQ(dialogo.EditPasta->text(), destino);
}

} // namespace
