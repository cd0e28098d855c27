/*
 * Sets up the stricter delete confirmation, handing its global pointer and itself to m_instancia.
 */
#include "core/dialogs/form_apagar_item_seguro.h"

TFormApagarItemSeguro *FormApagarItemSeguro = nullptr;

TFormApagarItemSeguro::TFormApagarItemSeguro(QWidget *parent) : DialogoApagar(Modo::Seguro, parent)
{
    setObjectName(QStringLiteral("FormApagarItemSeguro"));
    m_instancia.Tomar(FormApagarItemSeguro, this);
}
