// The main of every test program: an offscreen application with the
// scripted responder installed, so that no test can block on a window.
#include "platform/ui/resources.h"
#include "support/scripted_interaction.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::initResources();
    ::testing::InitGoogleTest(&argc, argv);
    // A fallback responder for tests that do not install their own: it
    // answers with the defaults and records nothing anyone reads.
    ui::installInteraction(std::make_unique<ScriptedInteraction>());
    const int rc = RUN_ALL_TESTS();
    ui::installInteraction(nullptr);
    return rc;
}
