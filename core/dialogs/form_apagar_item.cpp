/*
 * Sets up the plain delete confirmation, handing its global pointer and itself to m_instancia.
 */
#include "core/dialogs/form_apagar_item.h"

TFormApagarItem *FormApagarItem = nullptr;

TFormApagarItem::TFormApagarItem(QWidget *parent) : DialogoApagar(Modo::Simples, parent)
{
    setObjectName(QStringLiteral("FormApagarItem"));
    m_instancia.Tomar(FormApagarItem, this);
}
