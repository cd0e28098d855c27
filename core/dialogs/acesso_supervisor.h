#pragma once

#include <QStringList>

// Options that act on the whole office (restores, integrity checks that
// hold the company file, conversions, destructive maintenance) are kept
// for users with supervisor rights. Others get the red warning that says
// so and the option stops there.
//
// True when the user logged in is a supervisor.
bool AcessoSupervisor();

// The same red warning with the caller's own HTML lines in its body, for
// a refusal that needs saying more than that the option is reserved.
void AvisoAcessoRestrito(const QStringList &linhas);
