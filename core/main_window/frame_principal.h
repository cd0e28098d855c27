#pragma once

#include <functional>

class QString;
class QWidget;

// What the main window asks of the frames on its pages. The frames are
// built in other folders of the program; each one implements
// IFramePrincipal and answers the requests that concern it.
enum class PedidoFrame {
    Aba,                 // the frame's tab control on tab `valor` (0: no active tab)
    MostrarAbas,         // show (1) or hide (0) the frame's tab strip
    FocoPrincipal,       // focus the frame's main grid (companies, journal, bank list)
    FocoAnos,            // companies frame: focus the years grid
    FocoDia,             // journal-entry frame: focus the day field
    ProcurarErros,       // journal-entry frame: the error search
    MudarPeriodo,        // companies frame: change the period with Tag `valor`
    PaginaDemonstracoes, // tables frame: the income statements' page control on page `valor`
    PaginaIes,           // tables frame: the annual-return page control on page `valor`
    FocoDataTrabalho,    // login frame: focus the working-date field
    NovoUtilizador,      // login frame: empty the user name and key, focus the user name
    DataTrabalho,        // login frame: take the identity object's working date
    BasesLigadas,        // login frame: show (1) or hide (0) the notice of databases found connected
    PaginaMostrada,      // the frame's page became the active page
    PaginaOcultada,      // the frame's page stopped being the active page
    Tema,                // the theme changed: grids take the fixed-cell colour
};

class IFramePrincipal
{
public:
    virtual ~IFramePrincipal() = default;
    // True when the frame did what was asked.
    virtual bool PedidoDaJanela(PedidoFrame pedido, int valor) = 0;
    // The SQL text of the frame's query named `query`, given by the main
    // window at start-up. False when the frame has no such query.
    virtual bool DefinirSqlDaQuery(const QString &query, const QString &sql) { return false; }
};

// How a frame is made for a page of the main window: given the page, it
// returns the frame, a child of that page. Registered before the main
// window is created, e.g. in main():
//   RegistarFrame(TForm1::TAB_LANCAMENTOS, [](QWidget *p) { return new TFrameLancamentos(p); });
using FabricaFrame = std::function<QWidget *(QWidget *pagina)>;

void RegistarFrame(int pagina, FabricaFrame fabrica);
// An empty function when no frame is registered for the page.
FabricaFrame FabricaDoFrame(int pagina);
