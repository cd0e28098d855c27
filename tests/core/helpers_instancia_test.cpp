/*
 * Checks who owns a window's global pointer: the first instance to call Tomar holds both the
 * pointer and the option registered under its name, a second is refused, and destroying the holder
 * releases both.
 */
#include "core/helpers/instancia_unica.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

struct Janela {
    InstanciaUnica<Janela> instancia;
};

Janela *JanelaGlobal = nullptr;

TEST(InstanciaUnicaTest, TheFirstWindowHoldsTheGlobalAndItsNameUntilItGoes)
{
    const QString nome = QStringLiteral("TJanelaDeTeste");
    auto primeira = std::make_unique<Janela>();
    EXPECT_TRUE(primeira->instancia.Tomar(JanelaGlobal, primeira.get(), nome, [] { return 1; }));
    {
        Janela segunda;
        // The refusal must also leave the registered option alone: the lookup after this block
        // still has to give 1, not 2.
        EXPECT_FALSE(segunda.instancia.Tomar(JanelaGlobal, &segunda, nome, [] { return 2; }));
        EXPECT_FALSE(segunda.instancia.Tomada());
    }
    // The second one going takes nothing with it.
    EXPECT_EQ(JanelaGlobal, primeira.get());
    EXPECT_TRUE(primeira->instancia.Tomada());
    EXPECT_EQ(ExecutarOpcaoRegistada(nome).value_or(0), 1);

    primeira.reset();
    EXPECT_EQ(JanelaGlobal, nullptr);
    EXPECT_FALSE(OpcaoRegistada(nome));

    // A window made afterwards takes the global, here without a name.
    Janela terceira;
    EXPECT_TRUE(terceira.instancia.Tomar(JanelaGlobal, &terceira));
    EXPECT_EQ(JanelaGlobal, &terceira);
}

} // namespace
