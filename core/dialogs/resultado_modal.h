#pragma once

#include "platform/ui/interaction.h"

#include <QDialog>

// The shared dialogs end with the result code of a ui::ModalResult, so that
// the code the interaction seam returns reads as the dialog's answer.
inline int CodigoModal(ui::ModalResult r)
{
    return static_cast<int>(r);
}

inline ui::ModalResult ResultadoModal(int codigo)
{
    return codigo >= 0 && codigo <= static_cast<int>(ui::ModalResult::YesToAll) ? static_cast<ui::ModalResult>(codigo)
                                                                                : ui::ModalResult::None;
}
