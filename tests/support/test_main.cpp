// The main of every test program: the program's offscreen application
// set up as the program sets it up before its first window (its texts,
// error report, keys and style), and the scripted responder installed, so
// that no test can block on a window.
#include "core/startup/ambiente_programa.h"
#include "platform/ui/application.h"
#include "platform/ui/resources.h"
#include "support/scripted_interaction.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    const AmbientePrograma ambiente;
    ui::initResources();
    ::testing::InitGoogleTest(&argc, argv);
    // A fallback responder for tests that do not install their own: it
    // answers with the defaults and records nothing anyone reads.
    ui::installInteraction(std::make_unique<ScriptedInteraction>());
    const int rc = RUN_ALL_TESTS();
    ui::installInteraction(nullptr);
    return rc;
}
