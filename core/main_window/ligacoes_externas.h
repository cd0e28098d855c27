#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

class QWidget;

// What the program hands to the desktop: web pages, mail links, the help
// file and outside programs. The program uses the desktop's own; tests
// install a recorder so that nothing opens.
class LigacoesExternas
{
public:
    virtual ~LigacoesExternas() = default;
    virtual bool AbrirUrl(const QUrl &url) = 0;
    // The full path of an installed program by its name; empty when it is
    // not installed.
    virtual QString ProcurarPrograma(const QString &nome) = 0;
    virtual bool IniciarPrograma(const QString &programa, const QStringList &argumentos) = 0;
};

class LigacoesDesktop final : public LigacoesExternas
{
public:
    bool AbrirUrl(const QUrl &url) override;
    QString ProcurarPrograma(const QString &nome) override;
    bool IniciarPrograma(const QString &programa, const QStringList &argumentos) override;
};

LigacoesExternas &ligacoesExternas();
// Installs `substituta` and returns the previous one; nullptr goes back to
// the desktop.
std::unique_ptr<LigacoesExternas> instalarLigacoesExternas(std::unique_ptr<LigacoesExternas> substituta);

// What the user is told when the desktop opens nothing for `url`: the
// file's path, the mail's address and subject, or the page's address, to
// reach them by hand.
QString TextoLigacaoNaoAberta(const QUrl &url);
// Hands `url` to the desktop; when nothing opens it, says so with
// TextoLigacaoNaoAberta and returns false.
bool AbrirLigacao(const QUrl &url);

// Opens a page of the maker's server (its setting) by its path; a setting
// that is not a web address is refused with a message that names it.
bool AbrirPaginaFabricante(const QString &caminho);

// Opens a topic of the help file; says so over `dono` when the file is
// missing or nothing on the desktop opens it.
void AbrirTopicoAjuda(const QString &topico, QWidget *dono);

// Tells the user over `dono` that the program must be restarted for the
// changes to take effect, closes the main window and starts the program
// again.
void ReiniciarPrograma(QWidget *dono);
