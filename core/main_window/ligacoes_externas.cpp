/*
 * Passes links and program starts to one replaceable object and tells the user when a link fails
 * to open. The free functions reach the desktop through ligacoesExternas(), so an installed
 * substitute receives their calls as well. Web, mail and help links end in AbrirLigacao, which
 * shows the failure message itself; callers need not add another. Help topics and the maker's
 * pages are checked first, and a failed check stops before the desktop is asked.
 */
#include "core/main_window/ligacoes_externas.h"

#include "core/help/enderecos_fabricante.h"
#include "core/helpers/file_check.h"
#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "platform/ui/interaction.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrlQuery>

namespace
{

std::unique_ptr<LigacoesExternas> &instalada()
{
    // Null means that no substitute is installed, and ligacoesExternas() then falls back to the
    // desktop object.
    static std::unique_ptr<LigacoesExternas> actual;
    return actual;
}

} // namespace

bool LigacoesDesktop::AbrirUrl(const QUrl &url)
{
    // Qt only says whether it could start the desktop's opener; xdg-open
    // also says, by its exit code, whether a program took the link. A
    // program that keeps it waiting (a browser started anew) has taken it.
    const QString abridor = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (abridor.isEmpty())
        return QDesktopServices::openUrl(url);
    auto *processo = new QProcess;
    processo->setProgram(abridor);
    processo->setArguments({url.toString(QUrl::FullyEncoded)});
    processo->setStandardOutputFile(QProcess::nullDevice());
    processo->setStandardErrorFile(QProcess::nullDevice());
    processo->start();
    if (!processo->waitForStarted(5000)) {
        delete processo;
        return false;
    }
    // A local event loop waits for whichever comes first, the end of the process or two seconds.
    // An exit with code 3 after 200 ms gives false; a process still running at 2000 ms counts as
    // having taken the link.
    QEventLoop espera;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &espera, &QEventLoop::quit);
    QObject::connect(processo, &QProcess::finished, &espera, &QEventLoop::quit);
    limite.start(2000);
    // Timers and repainting go on during the wait, but clicks and keys are held back, so the user
    // cannot start a second action from inside this call.
    espera.exec(QEventLoop::ExcludeUserInputEvents);
    if (processo->state() != QProcess::NotRunning) {
        // Still at work for the link: it goes when it ends.
        QObject::connect(processo, &QProcess::finished, processo, &QObject::deleteLater);
        return true;
    }
    // The exit code means something only after a normal exit, so a crash has to be ruled out
    // first.
    const bool aberto = processo->exitStatus() == QProcess::NormalExit && processo->exitCode() == 0;
    delete processo;
    return aberto;
}

QString LigacoesDesktop::ProcurarPrograma(const QString &nome)
{
    return QStandardPaths::findExecutable(nome);
}

bool LigacoesDesktop::IniciarPrograma(const QString &programa, const QStringList &argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

LigacoesExternas &ligacoesExternas()
{
    static LigacoesDesktop desktop;
    return instalada() ? *instalada() : static_cast<LigacoesExternas &>(desktop);
}

std::unique_ptr<LigacoesExternas> instalarLigacoesExternas(std::unique_ptr<LigacoesExternas> substituta)
{
    // Ownership of the old object passes to the caller, who can hand it back later to restore it.
    // Dropping the result destroys that object, so references taken earlier from
    // ligacoesExternas() would dangle.
    std::unique_ptr<LigacoesExternas> anterior = std::move(instalada());
    instalada() = std::move(substituta);
    return anterior;
}

QString TextoLigacaoNaoAberta(const QUrl &url)
{
    if (url.isLocalFile())
        return QStringLiteral("Não foi possível abrir o ficheiro: o ambiente de trabalho não tem nenhum programa que "
                              "o abra (um navegador de Internet).\r\n\r\nAbra-o à mão:\r\n") +
               QDir::toNativeSeparators(url.toLocalFile());
    if (url.scheme() == QLatin1String("mailto")) {
        // Full decoding makes the subject readable: Subject=Erro%2012 is shown as "Erro 12".
        const QString assunto = QUrlQuery(url).queryItemValue(QStringLiteral("Subject"), QUrl::FullyDecoded);
        QString texto = QStringLiteral("Não foi possível preparar a mensagem: o ambiente de trabalho não tem "
                                       "nenhum programa de correio electrónico.\r\n\r\nEscreva para:\r\n") +
                        url.path();
        if (!assunto.isEmpty())
            texto += QStringLiteral("\r\n\r\ncom o assunto:\r\n") + assunto;
        return texto;
    }
    return QStringLiteral("Não foi possível abrir a página: o ambiente de trabalho não tem nenhum navegador de "
                          "Internet.\r\n\r\nO endereço é:\r\n") +
           url.toString();
}

bool AbrirLigacao(const QUrl &url)
{
    if (ligacoesExternas().AbrirUrl(url))
        return true;
    Mensagem(TextoLigacaoNaoAberta(url), ui::MessageType::Error, ui::Button::Ok);
    return false;
}

bool AbrirPaginaFabricante(const QString &caminho)
{
    const QUrl url = UrlFabricante(caminho);
    if (!EnderecoWeb(url)) {
        Mensagem(TextoEnderecoRecusado(kChaveServidorFabricante, ServidorFabricante()), ui::MessageType::Error,
                 ui::Button::Ok);
        return false;
    }
    return AbrirLigacao(url);
}

void AbrirTopicoAjuda(const QString &topico, QWidget *dono)
{
    // The order matters: ID is tested before its help file path is read. Without ID the call ends
    // silently.
    if (!ID || !FicheiroExisteOuAvisa(ID->FicheiroAjuda, dono))
        return;
    AbrirLigacao(UrlTopicoAjuda(ID->FicheiroAjuda, topico));
}

void ReiniciarPrograma(QWidget *dono)
{
    ui::MessageRequest pedido;
    pedido.owner = dono;
    pedido.text = QStringLiteral("O programa necessita de ser reiniciado para as alterações terem efeito.");
    pedido.type = ui::MessageType::Information;
    pedido.buttons = ui::Button::Ok;
    pedido.system = true;
    ui::interaction().message(pedido);
    if (Form1)
        Form1->close();
    // Handles the events left pending by the close before the new copy is started.
    QCoreApplication::processEvents();
    ligacoesExternas().IniciarPrograma(QCoreApplication::applicationFilePath(), {});
}
