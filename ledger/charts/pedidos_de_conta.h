#pragma once

#include "core/charts/chart.h"

#include <QString>

#include <functional>
#include <optional>

// The account picker and the account dialog open each other: the picker's
// new-account buttons open the dialog of the chart, the dialog's
// reflection buttons open the picker. Each window registers its side in
// the option registry while it is the program's one, so that neither
// includes the other.

// The dialog's side: a new account of `chart` with `texto` put in its
// code (or, with `porDescricao`, in its description); gives the code of
// the account saved, empty when the user gave up.
using AccaoNovaConta = std::function<QString(const QString &texto, bool porDescricao)>;
void RegistarNovaConta(Chart chart, AccaoNovaConta accao);
bool NovaContaDisponivel(Chart chart);
// Nothing when no dialog of the chart is registered.
std::optional<QString> PedirNovaConta(Chart chart, const QString &texto, bool porDescricao);

// The picker's side: an account of `chart` chosen from `procura` on, with
// the picker's own new-account button off (it would open the asking
// dialog again); gives `procura` unchanged when the user cancels.
using AccaoEscolherConta = std::function<QString(Chart chart, const QString &procura)>;
void RegistarEscolhaDeConta(AccaoEscolherConta accao);
// Nothing when no picker is registered.
std::optional<QString> PedirEscolhaDeConta(Chart chart, const QString &procura);
