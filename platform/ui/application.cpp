#include "platform/ui/application.h"

#include "platform/ui/interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QtDebug>

static void initQtPathsResource()
{
    Q_INIT_RESOURCE(qt_paths);
}

namespace ui
{

namespace
{

ErrorHandler &handler()
{
    static ErrorHandler installed;
    return installed;
}

QString textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Ocorreu um erro inesperado.");
    }
}

void showPlainly(std::exception_ptr error)
{
    MessageRequest request;
    request.text = textOf(error);
    request.type = MessageType::Error;
    request.buttons = Button::Ok;
    interaction().message(request);
}

} // namespace

void setErrorHandler(ErrorHandler replacement)
{
    handler() = std::move(replacement);
}

void reportError(std::exception_ptr error)
{
    static bool showing = false;
    if (showing) {
        qWarning("Error while another was being shown: %s", qPrintable(textOf(error)));
        return;
    }
    showing = true;
    struct Done {
        ~Done() { showing = false; }
    } done;
    try {
        if (handler())
            handler()(error);
        else
            showPlainly(error);
    } catch (...) {
        // The handler itself failed: the log keeps both.
        qCritical("Error that could not be shown: %s (%s)", qPrintable(textOf(error)),
                  qPrintable(textOf(std::current_exception())));
    }
}

Application::Application(int &argc, char **argv) : QApplication(beforeQt(argc), argv)
{
    // Every plugin loaded from now on comes from Qt's folder alone.
    setLibraryPaths({QLibraryInfo::path(QLibraryInfo::PluginsPath)});
}

int &Application::beforeQt(int &argc)
{
    // Qt's paths built into the program (see qt.conf.in), read instead
    // of any qt.conf beside the executable.
    initQtPathsResource();
    return argc;
}

QString pluginFolderBesideProgram()
{
    // The folders Qt searches while the application object is made.
    static const char *const folders[] = {"platforms",
                                          "platformthemes",
                                          "platforminputcontexts",
                                          "styles",
                                          "xcbglintegrations",
                                          "egldeviceintegrations",
                                          "generic",
                                          "wayland-decoration-client",
                                          "wayland-graphics-integration-client",
                                          "wayland-shell-integration"};
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (program.isEmpty())
        return QString();
    const QDir folder = QFileInfo(program).absoluteDir();
    for (const char *name : folders) {
        const QFileInfo plugins(folder.filePath(QLatin1String(name)));
        if (plugins.exists() || plugins.isSymLink())
            return plugins.absoluteFilePath();
    }
    return QString();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportError(std::current_exception());
        return false;
    }
}

} // namespace ui
