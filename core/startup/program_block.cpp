#include "core/startup/program_block.h"

#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/startup/tsplash_screen.h"
#include "platform/files/private_temp.h"
#include "platform/text/ini_file.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QThread>
#include <QWidget>

const QString ProgramBlock::kCodigoPrograma = QStringLiteral("PelkoSNC");
const int ProgramBlock::kBuild = 20150301;
const QString ProgramBlock::kVersao = QStringLiteral("8.1.11");
const QString ProgramBlock::kCaptionPrincipal = QStringLiteral("Contabilidade PelkoSNC - Angola");

ProgramBlock::ProgramBlock(CreationTable modules, CreationTable developerForms, Options options)
    : m_modules(std::move(modules)), m_developerForms(std::move(developerForms)), m_options(std::move(options))
{
}

ProgramBlock::ProgramBlock(CreationTable modules, CreationTable developerForms)
    : ProgramBlock(std::move(modules), std::move(developerForms), Options{})
{
}

ProgramBlock::~ProgramBlock()
{
    if (m_started)
        stop();
}

void ProgramBlock::start()
{
    m_started = true;
    m_id = TID::Create(kCodigoPrograma, kBuild, kVersao, m_options.programFolder);
    // The temporary files of the reports go to a folder of the program's
    // own; what a run that stopped left there goes now.
    files::openPrivateTempFolder(kCodigoPrograma);

    m_splash = std::make_unique<TSplashScreen>();
    m_splash->Largura = 400;
    m_splash->Titulo = m_id->NomePrograma;
    m_splash->show();
    m_splash->repaint();

    if (m_options.splashWait.count() > 0)
        QThread::msleep(static_cast<unsigned long>(m_options.splashWait.count()));

    // No module or window opens a database while it is being created: the
    // database module and the main window open what they need themselves.

    ui::initResources();

    createAll(m_modules);
    if (m_id->ModoDevelop)
        createAll(m_developerForms);

    m_splash->IniciarFecho();
    QCoreApplication::setApplicationName(m_id->CodigoPrograma);
    if (Form1) {
        Form1->setWindowTitle(kCaptionPrincipal);
        // Nothing in the program shows them again.
        Form1->SpTBXSeparatorUtilAvan->setVisible(false);
        Form1->SpTBXSubmenuUtilAvan->menuAction()->setVisible(false);
    }
}

void ProgramBlock::avisarConfiguracaoIlegivel() const
{
    if (!FicheiroConfiguracao || FicheiroConfiguracao->errorString().isEmpty())
        return;
    Mensagem(QStringLiteral("Não foi possível ler o ficheiro de configuração %1:\r\n%2\r\n\r\nO programa usa a "
                            "configuração habitual e não grava alterações a ela enquanto o ficheiro não puder ser "
                            "lido.")
                 .arg(QDir::toNativeSeparators(FicheiroConfiguracao->path()), FicheiroConfiguracao->errorString()),
             ui::MessageType::Warning, ui::Button::Ok);
}

void ProgramBlock::createAll(const CreationTable &table)
{
    for (const CreationEntry &entry : table) {
        m_objects.emplace_back(entry.className, entry.create());
        m_created << entry.className;
    }
}

QWidget *ProgramBlock::mainForm() const
{
    for (const auto &[name, object] : m_objects)
        if (auto *w = qobject_cast<QWidget *>(object.get()); w && w->isWindow())
            return w;
    return nullptr;
}

QObject *ProgramBlock::object(const QString &className) const
{
    for (const auto &[name, object] : m_objects)
        if (name == className)
            return object.get();
    return nullptr;
}

int ProgramBlock::run()
{
    start();
    QCoreApplication::processEvents();
    int code = 0;
    if (QWidget *main = mainForm()) {
        // Only the main window's closing ends the event loop, as long as
        // other windows (the developer ones) may still be open.
        for (const auto &[name, object] : m_objects)
            if (auto *w = qobject_cast<QWidget *>(object.get()); w && w->isWindow() && w != main)
                w->setAttribute(Qt::WA_QuitOnClose, false);
        main->show();
        avisarConfiguracaoIlegivel();
        code = QApplication::exec();
    }
    stop();
    return code;
}

void ProgramBlock::stop()
{
    if (!m_started)
        return;
    m_started = false;
    if (m_splash) {
        m_splash.reset();
        m_stopOrder << QStringLiteral("TSplashScreen");
    }
    if (m_id) {
        m_id.reset();
        m_stopOrder << QStringLiteral("TID");
    }
    while (!m_objects.empty()) {
        const QString name = m_objects.back().first;
        m_objects.pop_back();
        m_stopOrder << name;
    }
    files::closePrivateTempFolder();
}
