#pragma once

#include "core/dialogs/dialogo_apagar.h"
#include "core/helpers/instancia_unica.h"

// The delete confirmation: DialogoApagar in its plain mode.
class TFormApagarItem : public DialogoApagar
{
    Q_OBJECT

public:
    explicit TFormApagarItem(QWidget *parent = nullptr);

private:
    InstanciaUnica<TFormApagarItem> m_instancia;
};

extern TFormApagarItem *FormApagarItem;
