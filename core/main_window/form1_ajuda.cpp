// The help menu: the help file, the update check, remote support, web
// pages, mail to the maker and the about box.
#include "core/help/enderecos_fabricante.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"

#include <QUrl>

// The fallback of MenuAjuda, used for a Tag without a case and for an option the registry does not
// find. The Tag goes in the caption, so option 52 reads "Tag: 52".
void TForm1::AjudaNaoDisponivel(int tag)
{
    ui::MessageRequest pedido;
    pedido.owner = nullptr;
    pedido.text = QStringLiteral("Opção não disponível");
    pedido.type = ui::MessageType::Warning;
    pedido.buttons = ui::Button::Ok;
    pedido.caption = QStringLiteral("Tag: ") + QString::number(tag);
    pedido.system = true;
    ui::interaction().message(pedido);
}

// The leading :: picks the free function of the same name. Without it the lookup would stop at
// this member, which takes one argument, and the call would not compile.
void TForm1::AbrirTopicoAjuda(const QString &topico)
{
    ::AbrirTopicoAjuda(topico, this);
}

// A case either does its whole work and returns, or fills url and breaks to reach AbrirLigacao at
// the end. A new case that breaks without filling url would pass on an empty one.
void TForm1::MenuAjuda(int tag)
{
    QUrl url;
    switch (tag) {
    case 11:
        AbrirTopicoAjuda(QStringLiteral("Apresentacao"));
        return;
    case 51: {
        // The update check answers -1 when it has started an installer
        // that needs the program closed.
        const std::optional<int> r = ExecutarOpcaoRegistada(QStringLiteral("ProcurarActualizacao"));
        // The empty result means the option is not registered, so it has to be tested before the
        // value is read.
        if (!r)
            AjudaNaoDisponivel(tag);
        else if (*r == -1)
            close();
        return;
    }
    case 52:
        if (!ExecutarOpcaoRegistada(QStringLiteral("TAcessoRemoto")))
            AjudaNaoDisponivel(tag);
        return;
    case 55:
        AbrirPaginaFabricante(QStringLiteral("/suporte/helpsnc/index.html"));
        return;
    case 56:
        AbrirPaginaFabricante(QStringLiteral("/documentos/PelkoSNC.pdf"));
        return;
    case 61:
        url = QUrl(QStringLiteral("https://www.portaldasfinancas.gov.pt/"));
        break;
    case 62:
        url = QUrl(QStringLiteral("https://www.occ.pt/"));
        break;
    case 63:
        url = QUrl(QStringLiteral("https://www.seg-social.pt/"));
        break;
    case 64:
        url = QUrl(QStringLiteral("https://diariodarepublica.pt/"));
        break;
    case 66:
        AbrirPaginaFabricante(QStringLiteral("/"));
        return;
    case 67:
        AbrirPaginaFabricante(QStringLiteral("/pelkosnc/upsnc.htm"));
        return;
    case 68:
        AbrirPaginaFabricante(QStringLiteral("/suporte/"));
        return;
    case 69:
        AbrirPaginaFabricante(QStringLiteral("/links.htm"));
        return;
    case 71:
    case 72:
    case 73:
    case 74:
        // The four mail items share one address, checked before the link is built; a refused
        // address gives an error and opens nothing. The Tag goes along to tell the four apart.
        if (!EnderecoMail(EmailSuporte())) {
            Mensagem(TextoEnderecoRecusado(kChaveEmailSuporte, EmailSuporte()), ui::MessageType::Error, ui::Button::Ok);
            return;
        }
        url = UrlMailSuporte(tag, EmailSuporte(), NumeroInstalacao());
        break;
    case 81:
        if (MAIN_TOOLBAR->isHidden()) {
            ui::interaction().play(ui::Sound::BeepDefault);
            return;
        }
        // Asked before the pages change, so that an unregistered box leaves the user on the page
        // where he was.
        if (!OpcaoRegistada(QStringLiteral("TFormAbout"))) {
            AjudaNaoDisponivel(tag);
            return;
        }
        // The page must be stored before MostrarPagina replaces it, since it is the one shown
        // again afterwards.
        PaginaGuardada = PaginaActiva();
        MostrarPagina(TAB_CLEAN);
        ExecutarOpcaoRegistada(QStringLiteral("TFormAbout"));
        MostrarPagina(PaginaGuardada);
        return;
    default:
        AjudaNaoDisponivel(tag);
        return;
    }
    AbrirLigacao(url);
}
