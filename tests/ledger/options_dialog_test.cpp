#include "core/id/tid.h"
#include "ledger/entry/form_lancamentos_opcoes.h"
#include "ledger/journal/gravar_opcoes.h"
#include "platform/text/ini_file.h"
#include "support/scoped_global.h"
#include "support/scripted_interaction.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(OptionsDialogTest, SavingWritesTheBoxesAndSairWritesNothing)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    IniFile ini(pasta.filePath(QStringLiteral("Pelko.ini")));
    const ScopedGlobal<IniFile *> configuracao(FicheiroConfiguracao, &ini);
    ScriptedInteractionGuard scripted;
    TFormLancamentosOpcoes dialogo;

    scripted->dialogs.push_back([&](QDialog &) {
        // Without a main window the boxes show the defaults.
        EXPECT_TRUE(dialogo.CheckBoxAceitaZero->isChecked());
        EXPECT_FALSE(dialogo.CheckBoxLimpaGeral->isChecked());
        dialogo.btnSair->click();
        return int(QDialog::Rejected);
    });
    dialogo.Mostrar();
    EXPECT_TRUE(ini.keys(chaves_opcoes::Seccao).isEmpty());

    scripted->dialogs.push_back([&](QDialog &) {
        dialogo.CheckBoxAceitaZero->setChecked(false);
        dialogo.CheckBoxLimpaValor->setChecked(true);
        dialogo.btnGravar->click();
        return int(QDialog::Accepted);
    });
    dialogo.Mostrar();
    const IniFile lido(ini.path());
    EXPECT_FALSE(lido.readBool(chaves_opcoes::Seccao, chaves_opcoes::AceitaValorZero, true));
    EXPECT_TRUE(lido.readBool(chaves_opcoes::Seccao, chaves_opcoes::LimparValor, false));
    EXPECT_TRUE(lido.readBool(chaves_opcoes::Seccao, chaves_opcoes::ReflexoesContrapartidas, false));
}

} // namespace
