#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace ui
{
class Progress;
}

// The wait popup shown while the files are upgraded. The window itself is
// installed by the shared dialogs; until then nothing is shown.
class WaitPopup
{
public:
    virtual ~WaitPopup() = default;
    // Shows the popup `width` wide with `text`, lets pending window events
    // through and gives the user a moment to read it.
    virtual void show(int width, const QString &text) = 0;
    virtual void close() = 0;
};

// The installed popup (one that shows nothing until another is
// installed).
WaitPopup &waitPopup();
// Installs `popup` (nullptr: back to the silent one); returns the
// previous one.
std::unique_ptr<WaitPopup> installWaitPopup(std::unique_ptr<WaitPopup> popup);

// Shows the popup for its lifetime: closed on every way out.
class WaitPopupGuard
{
public:
    WaitPopupGuard(int width, const QString &text);
    ~WaitPopupGuard();
    WaitPopupGuard(const WaitPopupGuard &) = delete;
    WaitPopupGuard &operator=(const WaitPopupGuard &) = delete;
};

// The shared two-job progress dialog as the layers without windows reach
// it: the progress returned shows the dialog with one job captioned `job`
// for its lifetime and moves that job's bar. The dialog installs itself;
// until then the progress shows nothing.
using JanelaProgresso = std::function<std::unique_ptr<ui::Progress>(const QString &job)>;
std::unique_ptr<ui::Progress> abrirJanelaProgresso(const QString &job);
// Installs `janela` (empty: back to the silent one).
void installJanelaProgresso(JanelaProgresso janela);
