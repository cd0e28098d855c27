#include "ledger/journal/gravar_opcoes.h"
#include "platform/text/ini_file.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(OptionsSettingsTest, FiveOptionsAreWrittenUnderTheirKeysAndReadBack)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString ficheiro = pasta.filePath(QStringLiteral("Pelko.ini"));
    using namespace chaves_opcoes;
    const QString chaves[] = {AceitaValorZero, LimparConta, LimparValor, LimparDescricao, ReflexoesContrapartidas};
    for (const QString &c : chaves)
        EXPECT_EQ(c.size(), 29) << c.toStdString();

    const OpcoesLancamentos casos[] = {
        {true, false, true, false, false},
        {false, true, false, true, true},
    };
    for (const OpcoesLancamentos &o : casos) {
        {
            IniFile ini(ficheiro);
            ASSERT_TRUE(GravarOpcoesLancamentos(ini, o));
        }
        const IniFile lido(ficheiro);
        EXPECT_EQ(lido.readBool(Seccao, LimparConta, !o.LimparConta), o.LimparConta);
        EXPECT_EQ(lido.readBool(Seccao, LimparValor, !o.LimparValor), o.LimparValor);
        EXPECT_EQ(lido.readBool(Seccao, LimparDescricao, !o.LimparDescricao), o.LimparDescricao);
        EXPECT_EQ(lido.readBool(Seccao, ReflexoesContrapartidas, !o.ReflexoesContrapartidas),
                  o.ReflexoesContrapartidas);
        EXPECT_EQ(lido.readBool(Seccao, AceitaValorZero, !o.AceitaValorZero), o.AceitaValorZero);
        // The zero-value option comes first, the others in the dialog's order.
        EXPECT_EQ(lido.keys(Seccao), QStringList(std::begin(chaves), std::end(chaves)));
    }
}

} // namespace
