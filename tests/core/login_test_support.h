#pragma once

// Helpers shared by the login and users tests: users written straight
// into the common file, and a second program holding a file open.
#include "core/access_keys/chave_acesso.h"
#include "platform/db/database.h"

#include "support/other_program.h"
#include <QString>

#include <utility>
#include <vector>

struct UtilizadorGuardado {
    QString nome;
    QString chave; // the key in clear; stored as its hash
    bool supervisor = false;
};

// Replaces the users of a common file (closed by the caller) with these.
inline void GravarUtilizadores(const QString &ficheiroComum, const std::vector<UtilizadorGuardado> &utilizadores)
{
    db::Database comum;
    comum.open(ficheiroComum, db::OpenMode::Exclusive);
    comum.exec(QStringLiteral("DELETE FROM Utilizadores"));
    for (const UtilizadorGuardado &u : utilizadores)
        comum.exec(QStringLiteral("INSERT INTO Utilizadores (uNome, uChave, uIsSupervisor) VALUES (:n, :c, :s)"),
                   {{"n", u.nome}, {"c", HashChaveAcesso(u.chave)}, {"s", u.supervisor ? 1 : 0}});
}

