/*
 * Keeps one program-wide map from page number to the function that builds its frame; registering a
 * page again replaces its entry, and an empty function removes it.
 */
#include "core/main_window/frame_principal.h"

#include <map>

namespace
{

std::map<int, FabricaFrame> &fabricas()
{
    static std::map<int, FabricaFrame> registo;
    return registo;
}

} // namespace

void RegistarFrame(int pagina, FabricaFrame fabrica)
{
    if (fabrica)
        fabricas()[pagina] = std::move(fabrica);
    else
        fabricas().erase(pagina);
}

FabricaFrame FabricaDoFrame(int pagina)
{
    const auto it = fabricas().find(pagina);
    return it == fabricas().end() ? FabricaFrame() : it->second;
}
