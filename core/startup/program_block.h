#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TID;
class TSplashScreen;

// One module or window that lives for the whole run: its class name and
// how to create it. Each object sets its own global when it is created
// and clears it when it goes.
struct CreationEntry {
    QString className;
    std::function<std::unique_ptr<QObject>()> create;
};
using CreationTable = std::vector<CreationEntry>;

template <class T> CreationEntry creates(QString className)
{
    return {std::move(className), [] { return std::unique_ptr<QObject>(std::make_unique<T>()); }};
}

// The program block: creates the identity object, shows the splash,
// creates the modules and windows in the order of the table, runs the
// event loop until the main window closes, then frees the splash, the
// identity object and the rest, in that order.
class ProgramBlock
{
public:
    struct Options {
        QString programFolder; // empty: the executable's folder
        std::chrono::milliseconds splashWait{750};
    };

    static const QString kCodigoPrograma;
    static const int kBuild;
    static const QString kVersao;
    static const QString kCaptionPrincipal;

    // `modules` in the order they must be created; `developerForms` are
    // created after them, only in developer mode.
    ProgramBlock(CreationTable modules, CreationTable developerForms, Options options);
    ProgramBlock(CreationTable modules, CreationTable developerForms);
    // Stops the block when it was started and not stopped.
    ~ProgramBlock();

    ProgramBlock(const ProgramBlock &) = delete;
    ProgramBlock &operator=(const ProgramBlock &) = delete;

    // Everything up to the event loop.
    void start();
    // start(), lets pending events through once, shows the main window,
    // runs the event loop and stops; returns the loop's exit code.
    int run();
    // Frees the splash, then the identity object, then the modules and
    // windows, the last created first; then removes the run's private
    // temporary folder.
    void stop();

    TSplashScreen *splash() const { return m_splash.get(); }
    // The first window created: closing it ends the event loop.
    QWidget *mainForm() const;
    QObject *object(const QString &className) const;
    // Class names in creation order, and in the order they were freed.
    const QStringList &created() const { return m_created; }
    const QStringList &stopOrder() const { return m_stopOrder; }

private:
    void createAll(const CreationTable &table);
    // Says, once the main window shows, that the settings file could not
    // be read (a link at its name that the program does not follow).
    void avisarConfiguracaoIlegivel() const;

    CreationTable m_modules;
    CreationTable m_developerForms;
    Options m_options;
    std::unique_ptr<TID> m_id;
    std::unique_ptr<TSplashScreen> m_splash;
    std::vector<std::pair<QString, std::unique_ptr<QObject>>> m_objects;
    QStringList m_created;
    QStringList m_stopOrder;
    bool m_started = false;
};
