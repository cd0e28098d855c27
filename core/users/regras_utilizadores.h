#pragma once

#include <QString>

namespace db
{
class Cursor;
}

// The rules of the users table, apart from the dialog: protected names,
// at least one supervisor, no empty names, and keys kept only as hashes.
// Work on the users data set (a cursor on `Utilizadores`).

// "SUPERVISOR" and "NORMAL", whatever their letter case, cannot be deleted.
bool NomeProtegido(const QString &nome);

// How many users have supervisor rights, as stored.
int ContarSupervisores(db::Cursor &utilizadores);

// Whether the current row is, as stored, the only user with supervisor
// rights.
bool EUltimoSupervisor(db::Cursor &utilizadores);

// What the user typed in the detail panel.
struct DadosUtilizador {
    QString nome;
    QString chave;           // empty: keep the stored key (new user: an empty key)
    bool chaveVazia = false; // set an empty key on purpose
    bool supervisor = false;
};

enum class ResultadoGravacao {
    Gravado,
    NomeVazio,        // an empty (or blank) name cannot be saved
    UltimoSupervisor, // the last supervisor cannot lose the rights
};

// Writes the row the data set is inserting or editing. The name is taken
// only for a new row. The key's hash is replaced only when a key was typed
// or the empty key was chosen. The check of the last supervisor and the
// post run in one write transaction. Post errors (db::Error, such as
// DuplicateKey) are thrown with the data set still editing.
ResultadoGravacao GravarUtilizador(db::Cursor &utilizadores, const DadosUtilizador &dados);

enum class ResultadoApagar {
    Apagado,
    Protegido,
    UltimoSupervisor,
};

// Deletes the current row unless its name is protected or it is the last
// supervisor (checked again inside the write transaction).
ResultadoApagar ApagarUtilizador(db::Cursor &utilizadores);

// The messages of the rules the dialog shows.
inline constexpr const char *kTextoNomeVazio = "O nome do utilizador não pode ficar vazio.\r\n\r\nIntroduza um nome "
                                               "para o utilizador.";
inline constexpr const char *kTextoUltimoSupervisorRetirar =
    "Não é possível retirar os direitos de supervisor a este utilizador.\r\n\r\nÉ o único utilizador com direitos "
    "de supervisor e tem de existir sempre pelo menos um.";
inline constexpr const char *kTextoUltimoSupervisorApagar =
    "Não é possível apagar este utilizador.\r\n\r\nÉ o único utilizador com direitos de supervisor e tem de existir "
    "sempre pelo menos um.";
