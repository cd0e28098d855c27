#pragma once

// Helpers shared by the login and users tests: users written straight
// into the common file, and a second program holding a file open.
#include "core/access_keys/chave_acesso.h"
#include "platform/db/database.h"

#include <QProcess>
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

// Another copy of the program holding a file open (the helper db_hold)
// until it is stopped.
class OutroPrograma
{
public:
    ~OutroPrograma() { parar(); }

    QString iniciar(const QString &ficheiro, const QString &modo)
    {
        m_processo.start(QStringLiteral(PELKO_HELPER_db_hold), {ficheiro, modo});
        if (!m_processo.waitForStarted(10000))
            return QStringLiteral("not started");
        while (!m_processo.canReadLine())
            if (!m_processo.waitForReadyRead(10000))
                return QStringLiteral("no answer");
        return QString::fromUtf8(m_processo.readLine()).trimmed();
    }

    void parar()
    {
        if (m_processo.state() == QProcess::NotRunning)
            return;
        m_processo.closeWriteChannel();
        if (!m_processo.waitForFinished(10000))
            m_processo.kill();
        m_processo.waitForFinished(10000);
    }

private:
    QProcess m_processo;
};
