#pragma once

#include <functional>

// The companies frame's sixteen period-lock check boxes are editable only
// for a supervisor. The login turns them on or off after each successful
// login and the change of user turns them off, through the action that
// the companies frame registers while it lives: the frame need not be
// shown, nor its data read again, for a new user's rights to hold there.
using AccaoCaixasBloqueio = std::function<void(bool activas)>;

// Registers (or, with an empty function, removes) the action.
void RegistarCaixasBloqueio(AccaoCaixasBloqueio accao);
// Runs the registered action; an error of the action is ignored (the boxes
// then stay as they were).
void ActivarCaixasBloqueio(bool activas);
