#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace ui
{

// What becomes of an error that nothing on its way handled: it is shown
// to the user once and the program goes on.
using ErrorHandler = std::function<void(std::exception_ptr)>;

// Installs the handler; an empty one goes back to the plain default (the
// error's text in an error message of the interaction seam).
void setErrorHandler(ErrorHandler handler);

// Hands an error to the handler. An error met while the handler is still
// showing the previous one is written to the log instead, so that one
// failure gives one message.
void reportError(std::exception_ptr error);

// The application object of the program (and of the tests): Qt lets no
// exception cross its event loop, so every event, timer, queued call and
// signal handler delivered here that throws ends in reportError instead
// of ending the program.
//
// Plugins come only from Qt's own installed folder, whose place is built
// into the program: Qt also looks for them in the program's folder, which
// every user of the office may write (the settings file lives there), and
// a plugin planted there would run in every user's session. The plugins
// Qt reads while this object is made are guarded by the start-up's check
// (pluginFolderBesideProgram).
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    // What must be set before Qt reads its first plugin.
    static int &beforeQt(int &argc);
};

// Qt reads some plugins while the application object is made, before the
// program can tell it where they come from, from the program's folder
// too: the path of such a plugin folder found in the folder of the
// running program, which must not start then; empty when there is none.
QString pluginFolderBesideProgram();

} // namespace ui
