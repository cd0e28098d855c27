#pragma once

#include <QString>

class DbConnection;
class TID;

namespace db
{
class Cursor;
}

// The outcome of checking a user and key at the login.
enum class ResultadoLogin {
    Ok,
    SemUtilizador,  // no user of that name
    ChaveErrada,    // the key does not match
    AcessoRestrito, // another program holds the common file exclusively
};

// What a successful login records about the user.
struct SessaoUtilizador {
    int NumeroUtilizador = 0; // position of the user's row in name order, from 1
    QString NomeUtilizador;   // the name as stored
    bool Supervisor = false;
    bool ChaveVazia = false; // the user has no key: the empty key matched
};

// The checks of the login, apart from the frame: connects the common
// database through the users data set, finds the user by name (letter
// case aside) and verifies the key against its stored hash.
class LoginService
{
public:
    LoginService(DbConnection &comum, DbConnection &firma, db::Cursor &utilizadores);

    // An empty name is the user "Normal"; a name of blanks is not empty.
    static QString NomeEfectivo(const QString &nomeDigitado);

    // Checks the typed name and key. AcessoRestrito leaves both
    // connections disconnected and in their normal mode, so that the next
    // attempt connects afresh. Other database errors are thrown
    // (db::Error).
    ResultadoLogin check(const QString &nomeDigitado, const QString &chaveDigitada);

    // The user found by the last successful check.
    const SessaoUtilizador &sessao() const { return m_sessao; }

private:
    bool ligarComum();

    DbConnection &m_comum;
    DbConnection &m_firma;
    db::Cursor &m_utilizadores;
    SessaoUtilizador m_sessao;
};

// Records the session in the identity object: user number, name, the
// workstation (always 1) and the supervisor flag. No key material is
// kept there.
void RegistarSessao(TID &id, const SessaoUtilizador &sessao);
// Whether somebody is logged in: a login recorded a user and no change of
// user has ended the session since.
bool SessaoIniciada(const TID &id);
// Ends the session: until the next login the identity holds no user and
// no rights.
void TerminarSessao(TID &id);

// The status-bar user item: caption and hint.
QString LegendaUtilizador(int numeroUtilizador, int posto, bool supervisor);
QString DicaUtilizador(const QString &nomeUtilizador, int posto, const QString &nomeComputador);

// The texts of the login's messages.
inline constexpr const char *kCaptionInicioSessao = " Inicio de Sessão";
inline constexpr const char *kTextoSemUtilizador = "Esse Utilizador não existe.";
inline constexpr const char *kTextoChaveErrada = "A Chave de Acesso está errada.";
inline constexpr const char *kCaptionAcessoRestrito = " Acesso restricto";
QString TextoAcessoRestrito();
// The reminder, once per run, to a supervisor who logged in without a key.
inline constexpr const char *kCaptionSupervisorSemChave = " Chave de acesso";
QString TextoSupervisorSemChave(const QString &nomeUtilizador);
