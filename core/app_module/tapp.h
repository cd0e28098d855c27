#pragma once

#include "core/app_module/cores_tema.h"
#include "core/app_module/temas.h"

#include <QObject>
#include <QPalette>
#include <QString>

#include <array>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QMenu;

// The application module, the first module created: the screen themes and
// the colours derived from them, and the report-style popup that every
// report dialog offers. A theme loaded changes the application's palette
// and style sheet; they are put back as they were when the module goes.
class TAPP : public QObject
{
    Q_OBJECT

public:
    explicit TAPP(QObject *parent = nullptr);
    ~TAPP() override;

    // Report styles.
    QAction *ActionEscolherEstilo = nullptr;
    QMenu *PopupFRStyles = nullptr;
    QAction *PopupEstiloAzul1 = nullptr;
    QAction *PopupEstiloCinzento1 = nullptr;
    QAction *PopupEstiloMono1 = nullptr;
    QAction *PopupEstiloCoresVivas1 = nullptr;
    QAction *PopupMargens = nullptr;
    QAction *PopupSep1 = nullptr;
    QAction *PopupSep2 = nullptr;
    QAction *PopupEditarMapa1 = nullptr;
    QAction *PopupMostarResultados1 = nullptr;

    // The report-style items by their Tag (1 to 4, 11, 12, 21).
    void PopupReportStylesOnClick(int tag);
    // Ticks the item of the stored report style.
    void MarcarEstiloMapa();
    void ActionEscolherEstiloExecute();
    void PopupFRStylesPopup();

    // Loads the theme `numero` and derives the identity object's colours;
    // the number is normalised and stored (and written) only when it
    // changed. A theme with nothing at its position shows the plain look.
    void CarregarTema(int numero);

    // The themes in their fixed order, 13 added from the installation's
    // theme file when it exists.
    ListaTemas Temas;
    DefinicaoTema TemaCarregado;
    CoresTema Cores;
    // The side bar's colour table by element (2, 13 border; 3, 11, 22
    // panels; 4, 12, 23 second panel colour; 18 highlight) and its scheme.
    std::array<quint32, 24> TabelaCoresNx{};
    int EsquemaNx = 3;

    // The installation's theme file, beside the templates.
    static QString FicheiroTema();

private:
    void AplicarAparencia();

    struct AparenciaAnterior {
        QPalette paleta;
        QString folha;
    };
    std::optional<AparenciaAnterior> m_aparenciaAnterior;
    std::unique_ptr<QMenu> m_popup;
    QActionGroup *m_estilos = nullptr;
    bool m_popupAberto = false;
};

extern TAPP *APP;
