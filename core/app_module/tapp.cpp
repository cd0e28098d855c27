/*
 * Builds the report style menu and applies the screen themes. A click on a menu entry travels as
 * the entry's number to one handler, which stores the style or opens the margins dialog. Loading a
 * theme derives its colours, copies them to ID and to the colour table, and then repaints the
 * application. ID may be null, in which case nothing is stored; to have its settings and theme
 * file used at construction, it must exist before this object.
 */
#include "core/app_module/tapp.h"

#include "core/dialogs/form_mapas_margens_lib.h"
#include "core/id/tid.h"
#include "platform/ui/interaction.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QMenu>

// Set by the first TAPP built while it is null, and cleared by that same object's destructor.
TAPP *APP = nullptr;

namespace
{

// The menu owns the action. The tag kept as its data is what the click handler later receives, so
// it must match a case there.
QAction *item(QMenu *menu, const char *nome, const QString &texto, int tag)
{
    QAction *a = menu->addAction(texto);
    a->setObjectName(QString::fromLatin1(nome));
    a->setData(tag);
    return a;
}

} // namespace

TAPP::TAPP(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("APP"));

    ActionEscolherEstilo = new QAction(QStringLiteral("Estilo"), this);
    ActionEscolherEstilo->setObjectName(QStringLiteral("ActionEscolherEstilo"));
    ActionEscolherEstilo->setProperty("Category", QStringLiteral("Mapas"));
    ActionEscolherEstilo->setToolTip(QStringLiteral("Estilo do Mapa (cores)"));
    ActionEscolherEstilo->setStatusTip(QStringLiteral("Estilo do Mapa (cores)"));
    connect(ActionEscolherEstilo, &QAction::triggered, this, &TAPP::ActionEscolherEstiloExecute);

    // A QMenu accepts only a widget as parent, so this QObject holds it through m_popup;
    // PopupFRStyles is a plain pointer to the same menu.
    m_popup = std::make_unique<QMenu>();
    PopupFRStyles = m_popup.get();
    PopupFRStyles->setObjectName(QStringLiteral("PopupFRStyles"));
    // An action group is exclusive by default: ticking one style unticks the others, which
    // MarcarEstiloMapa relies on.
    m_estilos = new QActionGroup(this);
    PopupEstiloAzul1 = item(PopupFRStyles, "PopupEstiloAzul1", QStringLiteral("Estilo Azul (normal)"), 1);
    PopupEstiloCinzento1 = item(PopupFRStyles, "PopupEstiloCinzento1", QStringLiteral("Estilo Cinzento"), 2);
    PopupEstiloMono1 = item(PopupFRStyles, "PopupEstiloMono1", QStringLiteral("Estilo Monocromático"), 3);
    PopupEstiloCoresVivas1 = item(PopupFRStyles, "PopupEstiloCoresVivas1", QStringLiteral("Estilo Cores Vivas"), 4);
    for (QAction *a : {PopupEstiloAzul1, PopupEstiloCinzento1, PopupEstiloMono1, PopupEstiloCoresVivas1}) {
        a->setCheckable(true);
        m_estilos->addAction(a);
    }
    PopupFRStyles->addSeparator();
    PopupMargens = item(PopupFRStyles, "PopupMargens", QStringLiteral("Configurar margens"), 21);
    PopupSep1 = PopupFRStyles->addSeparator();
    PopupSep1->setObjectName(QStringLiteral("PopupSep1"));
    PopupEditarMapa1 = item(PopupFRStyles, "PopupEditarMapa1", QStringLiteral("Editar Mapa"), 11);
    PopupSep2 = PopupFRStyles->addSeparator();
    PopupSep2->setObjectName(QStringLiteral("PopupSep2"));
    PopupMostarResultados1 = item(PopupFRStyles, "PopupMostarResultados1", QStringLiteral("Mostar Resultados"), 12);
    for (QAction *a : {PopupEditarMapa1, PopupMostarResultados1})
        a->setCheckable(true);
    // Hidden until the menu first opens in develop mode.
    for (QAction *a : {PopupSep1, PopupSep2, PopupEditarMapa1, PopupMostarResultados1})
        a->setVisible(false);
    // Only triggered is connected, and setChecked does not emit it, so ticking entries from code
    // never comes back into the handler.
    for (QAction *a : {PopupEstiloAzul1, PopupEstiloCinzento1, PopupEstiloMono1, PopupEstiloCoresVivas1, PopupMargens,
                       PopupEditarMapa1, PopupMostarResultados1})
        connect(a, &QAction::triggered, this, [this, a] { PopupReportStylesOnClick(a->data().toInt()); });
    connect(PopupFRStyles, &QMenu::aboutToShow, this, &TAPP::PopupFRStylesPopup);

    // Needs the four style actions and their group to exist already.
    MarcarEstiloMapa();
    if (ID)
        Temas.AdicionarFicheiro(FicheiroTema());
    // Only a starting value: no colours are derived or applied until CarregarTema runs.
    TemaCarregado = ListaTemas::TemaPadrao();

    if (!APP)
        APP = this;
}

TAPP::~TAPP()
{
    // The application looks again as it did before the first theme.
    if (m_aparenciaAnterior && qApp) {
        qApp->setStyleSheet(m_aparenciaAnterior->folha);
        QApplication::setPalette(m_aparenciaAnterior->paleta);
    }
    // A second instance going away must not clear the pointer to the first.
    if (APP == this)
        APP = nullptr;
}

QString TAPP::FicheiroTema()
{
    return (ID ? ID->PastaSistema : QStringLiteral("System")) + QStringLiteral("/Data/Tremonvalde.skn");
}

// Styles 0, 1 and unknown numbers tick the blue entry; a stored 7, for example, shows as blue but
// is not rewritten.
void TAPP::MarcarEstiloMapa()
{
    const int estilo = ID ? ID->EstiloMapas : 0;
    switch (estilo) {
    case 2:
        PopupEstiloCinzento1->setChecked(true);
        break;
    case 3:
        PopupEstiloMono1->setChecked(true);
        break;
    case 4:
        PopupEstiloCoresVivas1->setChecked(true);
        break;
    default:
        PopupEstiloAzul1->setChecked(true);
        break;
    }
}

void TAPP::PopupReportStylesOnClick(int tag)
{
    switch (tag) {
    case 1:
    case 2:
    case 3:
    case 4:
        if (ID) {
            ID->EstiloMapas = tag;
            ID->GravarConfiguracao(TID::SecMapas);
        }
        // The click has already ticked its entry, so this matters when ID is null: the style then
        // reads as 0 and the tick returns to blue.
        MarcarEstiloMapa();
        break;
    case 11:
        // The designer and the query's rows exclude each other; neither is
        // saved. A triggered checkable action has already toggled itself.
        PopupMostarResultados1->setChecked(false);
        break;
    case 12:
        PopupEditarMapa1->setChecked(false);
        break;
    case 21:
        if (FormMapasMargensLIB)
            ui::interaction().showModal(*FormMapasMargensLIB);
        break;
    default:
        break;
    }
}

// popup() returns at once; the choice arrives later through the triggered signals.
void TAPP::ActionEscolherEstiloExecute()
{
    PopupFRStyles->popup(QCursor::pos());
}

// ModoDevelop is read at the first opening only, since m_popupAberto makes later openings return
// early.
void TAPP::PopupFRStylesPopup()
{
    if (m_popupAberto)
        return;
    m_popupAberto = true;
    if (ID && ID->ModoDevelop)
        for (QAction *a : {PopupSep1, PopupSep2, PopupEditarMapa1, PopupMostarResultados1})
            a->setVisible(true);
}

void TAPP::CarregarTema(int numero)
{
    const int n = NormalizarTema(numero);
    // The configuration is written only when the number changes: 50 is normalised to 13, and
    // nothing is saved if 13 was already active.
    if (ID && n != ID->TemaActivo) {
        ID->TemaActivo = n;
        ID->GravarConfiguracao(TID::SecSistema);
    }
    // A position without a theme (13 when the installation's file is
    // missing or unreadable) shows the plain look; the stored number stays.
    TemaCarregado = Temas.Tema(n).value_or(ListaTemas::TemaPadrao());
    // The colours of the theme before go in as the starting set, so a theme without corrections of
    // its own inherits highlight, pages and scheme from whichever was loaded last.
    Cores =
        DerivarCoresTema(TemaCarregado.nome, TemaCarregado.borda, TemaCarregado.corpo1, TemaCarregado.corpo2, Cores);
    if (ID) {
        ID->NomeTema = TemaCarregado.nome;
        ID->CorBorda = CorParaQColor(Cores.CorBorda);
        ID->CorPaineis = CorParaQColor(Cores.CorPaineis);
        ID->CorPaineis2 = CorParaQColor(Cores.CorPaineis2);
        ID->CorRealce = CorParaQColor(Cores.CorRealce);
        ID->CorPaginas = CorParaQColor(Cores.CorPaginas);
        ID->CorGrelhaFixa = CorParaQColor(Cores.CorGrelhaFixa);
    }
    EsquemaNx = Cores.Esquema;
    // Several positions share one colour; those not assigned here keep what they held.
    for (int i : {2, 13})
        TabelaCoresNx[std::size_t(i)] = Cores.CorBorda;
    for (int i : {3, 11, 22})
        TabelaCoresNx[std::size_t(i)] = Cores.CorPaineis;
    for (int i : {4, 12, 23})
        TabelaCoresNx[std::size_t(i)] = Cores.CorPaineis2;
    TabelaCoresNx[18] = Cores.CorRealce;
    // Must come last, as it paints from TemaCarregado and Cores.
    AplicarAparencia();
}

void TAPP::AplicarAparencia()
{
    if (!qApp)
        return;
    // Saved once, before the first theme. Saving on each call would record the previous theme's
    // look, and the destructor would then restore that instead of the original.
    if (!m_aparenciaAnterior)
        m_aparenciaAnterior = AparenciaAnterior{QApplication::palette(), qApp->styleSheet()};
    QApplication::setPalette(PaletaTema(TemaCarregado, Cores));
    qApp->setStyleSheet(FolhaEstiloTema(TemaCarregado, Cores));
}
