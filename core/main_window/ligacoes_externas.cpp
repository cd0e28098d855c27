#include "core/main_window/ligacoes_externas.h"

#include "core/helpers/file_check.h"
#include "core/id/tid.h"
#include "core/main_window/enderecos_fabricante.h"
#include "core/main_window/form1.h"
#include "platform/ui/interaction.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace
{

std::unique_ptr<LigacoesExternas> &instalada()
{
    static std::unique_ptr<LigacoesExternas> actual;
    return actual;
}

} // namespace

bool LigacoesDesktop::AbrirUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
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
    std::unique_ptr<LigacoesExternas> anterior = std::move(instalada());
    instalada() = std::move(substituta);
    return anterior;
}

void AbrirTopicoAjuda(const QString &topico, QWidget *dono)
{
    if (!ID || !FicheiroExisteOuAvisa(ID->FicheiroAjuda, dono))
        return;
    ligacoesExternas().AbrirUrl(UrlTopicoAjuda(ID->FicheiroAjuda, topico));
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
    QCoreApplication::processEvents();
    ligacoesExternas().IniciarPrograma(QCoreApplication::applicationFilePath(), {});
}
