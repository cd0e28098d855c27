// A second program for the tests: a user of the office starting the
// program from a program folder laid out by its administrator.
//
//   start_program <program folder>
//
// Runs the start-up offscreen (the identity object and its settings, the
// database module with its folders and a first run's data folder, the
// main window), hides the tabs (Utilidades > Visualizar > Abas
// superiores) once the main window shows, as the user a login leaves
// (the login itself is not gone through), and closes it. Prints each
// message the program shows as "message <text>", on one line, and at the
// end "ok <exit code>"; "stopped" when the start-up stopped.
#include "core/database/tdm.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/startup/ambiente_programa.h"
#include "core/startup/program_block.h"
#include "platform/ui/application.h"
#include "platform/ui/interaction.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QTimer>

#include <cstdio>

namespace
{

// Shows nothing: prints each message and answers with its first button.
class PrintedInteraction : public ui::Interaction
{
public:
    ui::ModalResult message(const ui::MessageRequest &request) override
    {
        QString text = request.text;
        text.replace(QLatin1String("\r\n"), QLatin1String(" | ")).replace(QLatin1Char('\n'), QLatin1String(" | "));
        std::printf("message %s\n", text.toLocal8Bit().constData());
        std::fflush(stdout);
        return request.buttons.testFlag(ui::Button::Ok) ? ui::ModalResult::Ok : ui::ModalResult::Cancel;
    }
    QString chooseFile(const ui::FileRequest &) override { return QString(); }
    int showModal(QDialog &) override { return 0; }
    void play(ui::Sound) override {}
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    const AmbientePrograma ambiente;
    ui::initResources();
    ui::installInteraction(std::make_unique<PrintedInteraction>());
    int code = 0;
    try {
        ProgramBlock block({creates<TDM>(QStringLiteral("TDM")), creates<TForm1>(QStringLiteral("TForm1"))}, {},
                           {QString::fromLocal8Bit(argv[1]), std::chrono::milliseconds(0)});
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (!Form1 || !Form1->isVisible())
                return;
            user.stop();
            // The user as a login leaves him: the menu's options are his.
            ID->NomeUtilizador = QStringLiteral("SUPERVISOR");
            Form1->VerAbasSuperiores->trigger();
            Form1->close();
        });
        user.start(10);
        code = block.run();
    } catch (const ArranqueInterrompido &) {
        std::printf("stopped\n");
        return 2;
    }
    std::printf("ok %d\n", code);
    return 0;
}
