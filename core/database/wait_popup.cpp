#include "core/database/wait_popup.h"

#include "platform/ui/progress.h"

namespace
{

class SilentWaitPopup final : public WaitPopup
{
public:
    void show(int, const QString &) override {}
    void close() override {}
};

std::unique_ptr<WaitPopup> &installed()
{
    static std::unique_ptr<WaitPopup> popup = std::make_unique<SilentWaitPopup>();
    return popup;
}

JanelaProgresso &janelaInstalada()
{
    static JanelaProgresso janela;
    return janela;
}

} // namespace

WaitPopup &waitPopup()
{
    return *installed();
}

std::unique_ptr<WaitPopup> installWaitPopup(std::unique_ptr<WaitPopup> popup)
{
    std::unique_ptr<WaitPopup> previous = std::move(installed());
    installed() = popup ? std::move(popup) : std::make_unique<SilentWaitPopup>();
    return previous;
}

WaitPopupGuard::WaitPopupGuard(int width, const QString &text)
{
    waitPopup().show(width, text);
}

WaitPopupGuard::~WaitPopupGuard()
{
    waitPopup().close();
}

std::unique_ptr<ui::Progress> abrirJanelaProgresso(const QString &job)
{
    if (const JanelaProgresso &janela = janelaInstalada())
        return janela(job);
    return std::make_unique<ui::NoProgress>();
}

void installJanelaProgresso(JanelaProgresso janela)
{
    janelaInstalada() = std::move(janela);
}
