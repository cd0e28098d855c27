#pragma once

#include "core/helpers/instancia_unica.h"
#include "core/main_window/frame_principal.h"

#include <QWidget>

class QAction;
class CampoData;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QToolBar;
class QToolButton;

// The login frame on the main window's first page: user name, access key
// and working date. A successful login records the session in the
// identity object, opens the common tables and moves on to the companies
// page (the first time) or back to the page that was open. Its small menu
// and tool bar leave the program, open help, the update check, remote
// support and two repairs of the look.
class TFrameLogin : public QWidget, public IFramePrincipal
{
    Q_OBJECT

public:
    explicit TFrameLogin(QWidget *parent = nullptr);

    QMenuBar *MenuLogin = nullptr;
    QToolBar *ToolBarLogin = nullptr;
    QToolButton *SpeedButtonAjuda = nullptr;
    QToolButton *SpeedButtonSair = nullptr;
    QGroupBox *PanelLogin = nullptr; // "Inicio de Sessão"
    QLineEdit *RzEditUserName = nullptr;
    QLineEdit *RzEditPassword = nullptr;
    CampoData *RzDateDataTrab = nullptr;
    QPushButton *ButtonLogin = nullptr;
    QLabel *LabelDatabasesConnectedAtStart = nullptr;
    QAction *ItemTemaTremonvalde = nullptr; // radio item of theme 13

    // "&Continuar".
    void ButtonLoginClick();
    // Every menu item, tool-bar item and speed button, by its Tag.
    void SeleccionarOpcao(int tag);

    bool PedidoDaJanela(PedidoFrame pedido, int valor) override;

private:
    QAction *Item(QWidget *menu, const QString &texto, int tag);
    QToolButton *SpeedButton(const QString &texto, int tag);
    void AbrirTopicoAjuda(const QString &topico);
    void RepararVisualizacao();
    void MensagemInicioSessao(const QString &texto);

    // A supervisor without a key is reminded once per run.
    bool m_supervisorSemChaveLembrado = false;
    InstanciaUnica<TFrameLogin> m_instancia;
};

// The one login frame; null outside its lifetime.
extern TFrameLogin *FrameLogin;
