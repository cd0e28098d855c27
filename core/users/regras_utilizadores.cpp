/*
 * Applies the rules of the users table to the row a cursor stands on, giving a result code when a
 * rule refuses. Saving and deleting both ask about the last supervisor after opening their
 * transaction, and the answer comes from SQL on the table, not from the values being edited. A
 * refusal returns before any field is set or row removed.
 */
#include "core/users/regras_utilizadores.h"

#include "core/access_keys/chave_acesso.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"

#include <stdexcept>

namespace
{

const QString kNome = QStringLiteral("uNome");
const QString kChave = QStringLiteral("uChave");
const QString kSupervisor = QStringLiteral("uIsSupervisor");

// Whether the row with this id is stored as a supervisor.
bool GuardadoComoSupervisor(db::Cursor &utilizadores, qint64 rowId)
{
    return utilizadores.database()
               .scalar(QStringLiteral("SELECT uIsSupervisor FROM Utilizadores WHERE rowid = :id"), {{"id", rowId}})
               .toLongLong() != 0;
}

} // namespace

bool NomeProtegido(const QString &nome)
{
    // The whole name is compared: "Normal" matches, "Normal 2" does not.
    const QString maiusculas = nome.toUpper();
    return maiusculas == QLatin1String("SUPERVISOR") || maiusculas == QLatin1String("NORMAL");
}

int ContarSupervisores(db::Cursor &utilizadores)
{
    return utilizadores.database()
        .scalar(QStringLiteral("SELECT count(*) FROM Utilizadores WHERE uIsSupervisor <> 0"))
        .toInt();
}

bool EUltimoSupervisor(db::Cursor &utilizadores)
{
    const qint64 rowId = utilizadores.bookmark();
    // A bookmark of 0 counts as no stored row. The count includes this row, so with two
    // supervisors it is 2 and either may go.
    return rowId != 0 && GuardadoComoSupervisor(utilizadores, rowId) && ContarSupervisores(utilizadores) <= 1;
}

ResultadoGravacao GravarUtilizador(db::Cursor &utilizadores, const DadosUtilizador &dados)
{
    const bool novo = utilizadores.state() == db::CursorState::Insert;
    if (!novo && utilizadores.state() != db::CursorState::Edit)
        throw std::logic_error("the users data set is not being edited");

    const QString nome = novo ? dados.nome : utilizadores.asString(kNome);
    // Trimmed only for this test; `nome` goes on with its spaces.
    if (nome.trimmed().isEmpty())
        return ResultadoGravacao::NomeVazio;

    // Hashing takes a moment: done before the file is locked.
    QString hash;
    // A typed key wins over `chaveVazia`. `hash` stays unset only for an edit with neither, and
    // the stored key is then left alone.
    if (!dados.chave.isEmpty())
        hash = HashChaveAcesso(dados.chave);
    else if (dados.chaveVazia || novo)
        hash = HashChaveAcesso(QString());

    db::Transaction transaccao(utilizadores.database());
    // A new row takes rights from nobody, so it skips this.
    if (!novo && !dados.supervisor && EUltimoSupervisor(utilizadores))
        return ResultadoGravacao::UltimoSupervisor;
    if (novo)
        utilizadores.setString(kNome, nome);
    if (!hash.isEmpty())
        utilizadores.setString(kChave, hash);
    utilizadores.setBool(kSupervisor, dados.supervisor);
    utilizadores.post();
    transaccao.commit();
    return ResultadoGravacao::Gravado;
}

ResultadoApagar ApagarUtilizador(db::Cursor &utilizadores)
{
    if (NomeProtegido(utilizadores.asString(kNome)))
        return ResultadoApagar::Protegido;
    db::Transaction transaccao(utilizadores.database());
    if (EUltimoSupervisor(utilizadores))
        return ResultadoApagar::UltimoSupervisor;
    utilizadores.remove();
    transaccao.commit();
    return ResultadoApagar::Apagado;
}
