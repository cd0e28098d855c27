#pragma once

#include "core/helpers/mensagens.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;
class QTabWidget;

// Centring a dialog and the redraw lock; the messages and sounds are in
// mensagens.h, which the windows get with this header.

// Where CentrarJanela puts a dialog of `dialog` size over a reference
// window whose frame is `reference`. `referenceIsMainWindow`,
// `showToolBar` and `showSideBar` are what the main window shows.
QPoint PosicaoCentrada(const QRect &reference, const QSize &dialog, bool belowToolBar, int dy,
                       bool referenceIsMainWindow, bool showToolBar, bool showSideBar);
// Places `dialog` over `reference` (below its tool bar when asked) and
// `dy` pixels lower, keeping its size. Nothing when either is missing.
void CentrarJanela(QWidget *dialog, const QWidget *reference, bool belowToolBar, int dy);

// Stops a window from repainting; nothing for a null window.
void BloquearDesenho(QWidget *form);
// Turns repainting on again and repaints the window with all its children.
void DesbloquearDesenho(QWidget *form);

// Keeps a window from repainting for the lifetime of the guard
// (BloquearDesenho, then DesbloquearDesenho on every way out).
class BloqueioDesenho
{
public:
    explicit BloqueioDesenho(QWidget *w) : m_w(w) { BloquearDesenho(w); }
    ~BloqueioDesenho() { DesbloquearDesenho(m_w); }
    BloqueioDesenho(const BloqueioDesenho &) = delete;
    BloqueioDesenho &operator=(const BloqueioDesenho &) = delete;

private:
    QWidget *m_w;
};

// Keeps a widget disabled for the lifetime of the guard and enables it
// again on every way out; nothing for a null widget or one gone since.
class DesactivacaoTemporaria
{
public:
    explicit DesactivacaoTemporaria(QWidget *w);
    ~DesactivacaoTemporaria();
    DesactivacaoTemporaria(const DesactivacaoTemporaria &) = delete;
    DesactivacaoTemporaria &operator=(const DesactivacaoTemporaria &) = delete;

private:
    QPointer<QWidget> m_w;
};

// The icon at the head of a frame's tab strip, named `nome`; the theme
// shows it (IconeAbaSegundoTema) for every skin but "Default".
QLabel *CriarIconeAba(QTabWidget *abas, const char *nome);
void IconeAbaSegundoTema(QLabel *icone);
