#pragma once

#include "platform/ui/interaction.h"

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

// Sounds, the common message dialog, centring a dialog and the redraw
// lock. Every sound and message goes through the interaction seam.

// The common message dialog: the beep of its type first, then the
// message, captioned with `caption` when one is given, over the active
// window. Returns the button chosen.
ui::ModalResult Mensagem(const QString &text, ui::MessageType type, ui::Buttons buttons,
                         const QString &caption = QString());
// The same with a default button.
ui::ModalResult MensagemBotaoDefeito(const QString &text, ui::MessageType type, ui::Buttons buttons,
                                     const QString &caption, ui::Button defaultButton);

void SomOk();     // the program's own success sound
void SomErro();   // the program's own error sound
void SomAlerta(); // the desktop's default sound
void BeepErro();
void BeepAviso();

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
