/*
 * Checks a typed name and key against the users data set and carries the resulting session into
 * and out of the identity object. check connects the common database when the users cursor is not
 * open, finds the row, compares the key and fills m_sessao only when everything matched. The
 * caller then passes sessao() to RegistarSessao, and TerminarSessao reuses that function with an
 * empty session. The remaining functions only build texts.
 */
#include "core/login/login_service.h"

#include "core/access_keys/chave_acesso.h"
#include "core/database/db_connection.h"
#include "core/id/tid.h"
#include "platform/db/cursor.h"

namespace
{

// A connection left read-only (or refused) goes back to its normal mode.
void desligarParaNovaTentativa(DbConnection &ligacao)
{
    // ligarComum refuses a connection whose mode is ReadOnly, so a mode left that way could turn
    // down the next attempt even after the other program has finished.
    ligacao.Disconnect();
    if (ligacao.mode() == db::OpenMode::ReadOnly)
        ligacao.setMode(db::OpenMode::Shared);
}

} // namespace

LoginService::LoginService(DbConnection &comum, DbConnection &firma, db::Cursor &utilizadores)
    : m_comum(comum), m_firma(firma), m_utilizadores(utilizadores)
{
}

QString LoginService::NomeEfectivo(const QString &nomeDigitado)
{
    return nomeDigitado.isEmpty() ? QStringLiteral("Normal") : nomeDigitado;
}

// There are two ways to be refused: Connect throws ExclusiveRefused, or it succeeds but only for
// reading. In the second case the connection is still open, and check has to close it.
bool LoginService::ligarComum()
{
    try {
        m_comum.Connect();
    } catch (const db::Error &e) {
        if (e.kind() == db::Error::Kind::ExclusiveRefused)
            return false;
        throw;
    }
    // Another program holding the file exclusively lets it be opened only
    // for reading at most: that is no session to work in.
    return m_comum.mode() != db::OpenMode::ReadOnly;
}

ResultadoLogin LoginService::check(const QString &nomeDigitado, const QString &chaveDigitada)
{
    const QString nome = NomeEfectivo(nomeDigitado);

    // After a refusal the cursor is still closed, so the next attempt passes through the
    // connection again.
    if (!m_utilizadores.isOpen()) {
        if (!ligarComum()) {
            desligarParaNovaTentativa(m_comum);
            desligarParaNovaTentativa(m_firma);
            return ResultadoLogin::AcessoRestrito;
        }
        m_utilizadores.open();
    } else {
        // Users added or changed at another workstation count too.
        m_utilizadores.refresh();
    }

    // Leaves the cursor on the user's row; the key, number, name and flag below are all read from
    // there, so nothing may move it in between.
    if (!m_utilizadores.findKey({nome}))
        return ResultadoLogin::SemUtilizador;
    if (!ChaveAcessoCorresponde(chaveDigitada, m_utilizadores.asString(QStringLiteral("uChave"))))
        return ResultadoLogin::ChaveErrada;

    // This is a row position and not a fixed identity: a new user whose name sorts before number 2
    // makes that one number 3.
    m_sessao.NumeroUtilizador = int(m_utilizadores.recNo());
    m_sessao.NomeUtilizador = m_utilizadores.asString(QStringLiteral("uNome"));
    m_sessao.Supervisor = m_utilizadores.asBool(QStringLiteral("uIsSupervisor"));
    m_sessao.ChaveVazia = chaveDigitada.isEmpty();
    return ResultadoLogin::Ok;
}

void RegistarSessao(TID &id, const SessaoUtilizador &sessao)
{
    id.NumeroUtilizador = sessao.NumeroUtilizador;
    id.NomeUtilizador = sessao.NomeUtilizador;
    id.ChaveUtilizador.clear();
    id.Posto = 1;
    id.Supervisor = sessao.Supervisor;
}

bool SessaoIniciada(const TID &id)
{
    // A login always records the stored name, which is never empty.
    return !id.NomeUtilizador.isEmpty();
}

void TerminarSessao(TID &id)
{
    // The default session has number 0, no name and no rights. Posto is cleared afterwards because
    // RegistarSessao sets it to 1.
    RegistarSessao(id, SessaoUtilizador{});
    id.Posto = 0;
}

QString LegendaUtilizador(int numeroUtilizador, int posto, bool supervisor)
{
    // User 3 at workstation 1 reads "U:3 P:1", and "U:3 P:1 *" for a supervisor.
    return QStringLiteral("U:") + QString::number(numeroUtilizador) + QStringLiteral(" P:") + QString::number(posto) +
           (supervisor ? QStringLiteral(" *") : QString());
}

QString DicaUtilizador(const QString &nomeUtilizador, int posto, const QString &nomeComputador)
{
    return QStringLiteral("Utilizador = ") + nomeUtilizador + QLatin1Char('\r') + QStringLiteral("Posto # ") +
           QString::number(posto) + QStringLiteral(" = ") + nomeComputador;
}

QString TextoSupervisorSemChave(const QString &nomeUtilizador)
{
    return QStringLiteral("O utilizador ") + nomeUtilizador +
           QStringLiteral(" tem direitos de supervisor e não tem chave de acesso.\r\n\r\nNuma pasta de dados "
                          "partilhada, qualquer pessoa pode assim entrar como supervisor e fazer as operações de "
                          "manutenção.\r\n\r\nDefina uma chave de acesso no menu Utilidades, «Configurar chaves de "
                          "acesso».");
}

QString TextoAcessoRestrito()
{
    return QStringLiteral("Está outro utilizador a usar o programa em \"modo exclusivo\".\r\n\r\n1) Está outro "
                          "utilizador ou processo a aceder ao programa em\r\n     modo exclusivo (por exemplo, "
                          "manutenção de ficheiros).\r\n\r\n") +
           QStringLiteral("Aguarde que o outro utilizador acabe o processo exclusivo") + QStringLiteral("\r\n") +
           QStringLiteral("e tente novamente, ou saia de um dos programas.");
}
