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

// Opens a topic of the help file; says so over `dono` when the file is
// missing.
void AbrirTopicoAjuda(const QString &topico, QWidget *dono);

// Tells the user over `dono` that the program must be restarted for the
// changes to take effect, closes the main window and starts the program
// again.
void ReiniciarPrograma(QWidget *dono);
