#pragma once

#include "core/dialogs/dialogo_apagar.h"
#include "core/helpers/instancia_unica.h"

// The stricter delete confirmation: DialogoApagar in its safe mode.
class TFormApagarItemSeguro : public DialogoApagar
{
    Q_OBJECT

public:
    explicit TFormApagarItemSeguro(QWidget *parent = nullptr);

private:
    InstanciaUnica<TFormApagarItemSeguro> m_instancia;
};

extern TFormApagarItemSeguro *FormApagarItemSeguro;
