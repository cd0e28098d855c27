#pragma once

#include <functional>

// The companies frame's sixteen period-lock check boxes are editable only
// for a supervisor. The login sets the state after each successful login;
// the companies frame reads it when it is built and registers an action
// that applies a change to its boxes.
using AccaoCaixasBloqueio = std::function<void(bool activas)>;

// Registers (or, with an empty function, removes) the action.
void RegistarCaixasBloqueio(AccaoCaixasBloqueio accao);
// Whether the boxes are to be enabled (false until a supervisor logs in).
bool CaixasBloqueioActivas();
// Keeps the state and runs the registered action; an error of the action
// is ignored (the boxes then stay as they were).
void ActivarCaixasBloqueio(bool activas);
