#include "ledger/journal/verificar_documento.h"

#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

namespace
{

// Debits minus credits of the lines that name a general account; a line
// without a side counts as a credit, as in the document totals.
const QString kDiferenca = QStringLiteral("SUM(CASE WHEN COALESCE(MovCon, '') = '' THEN 0"
                                          " WHEN MovDeb THEN COALESCE(MovValor, 0) ELSE -COALESCE(MovValor, 0) END)");

std::optional<PosicaoDocumento> posicao(db::Statement &query)
{
    if (!query.step())
        return std::nullopt;
    return PosicaoDocumento{static_cast<int>(query.asInteger(0)), query.asInteger(1)};
}

} // namespace

VerificadorDocumentos::VerificadorDocumentos(db::Database &firma) : m_firma(firma)
{
}

VerificadorDocumentos::~VerificadorDocumentos() = default;

bool VerificadorDocumentos::VerificarDocumento(int mes, qint64 nint)
{
    if (!m_soma) {
        m_soma = std::make_unique<db::Statement>(
            m_firma, QStringLiteral("SELECT COUNT(*), %1, SUM(COALESCE(MovErro, 0) <> 0) FROM PLA_MOV "
                                    "WHERE MovMes = :mes AND MovNint = :nint")
                         .arg(kDiferenca));
        m_marcar = std::make_unique<db::Statement>(
            m_firma, QStringLiteral("UPDATE PLA_MOV SET MovErro = :erro WHERE MovMes = :mes AND MovNint = :nint "
                                    "AND COALESCE(MovErro, 0) <> :erro"));
    }
    db::Statement &soma = *m_soma;
    soma.bind(":mes", mes).bind(":nint", nint);
    soma.step();
    const qint64 linhas = soma.asInteger(0);
    const bool erro = soma.asInteger(1) != 0;
    const qint64 marcadas = soma.asInteger(2);
    soma.reset();
    if (linhas == 0)
        return true;
    // Most checks find the flags as they should be: nothing is written.
    if (marcadas != (erro ? linhas : 0)) {
        m_marcar->bind(":erro", erro).bind(":mes", mes).bind(":nint", nint);
        // One statement is all or nothing on its own: inside the caller's
        // transaction it needs no savepoint.
        if (m_firma.inTransaction())
            m_marcar->exec();
        else
            db::atomically(m_firma, [&] { m_marcar->exec(); });
    }
    return !erro;
}

bool VerificarDocumento(db::Database &firma, int mes, qint64 nint)
{
    return VerificadorDocumentos(firma).VerificarDocumento(mes, nint);
}

ResultadoErros LocalizarErros(db::Database &firma)
{
    return db::atomically(firma, [&] {
        firma.exec(QStringLiteral("UPDATE PLA_MOV SET MovErro = d.erro"
                                  " FROM (SELECT MovMes AS mes, MovNint AS nint, %1 <> 0 AS erro"
                                  " FROM PLA_MOV GROUP BY MovMes, MovNint) AS d"
                                  " WHERE PLA_MOV.MovMes IS d.mes AND PLA_MOV.MovNint IS d.nint"
                                  " AND COALESCE(PLA_MOV.MovErro, 0) <> d.erro")
                       .arg(kDiferenca));
        ResultadoErros r;
        r.documentosComErro = firma
                                  .scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM PLA_MOV WHERE MovErro "
                                                         "GROUP BY MovMes, MovNint)"))
                                  .toLongLong();
        r.temErros = r.documentosComErro > 0;
        if (!r.temErros)
            return r;
        // Numbers above 0 come first; a lone document numbered 0 or below
        // is still shown rather than passed over.
        db::Statement primeiro(firma, QStringLiteral("SELECT MovMes, MovNint FROM PLA_MOV WHERE MovErro "
                                                     "ORDER BY MovNint <= 0, MovMes, MovNint LIMIT 1"));
        r.primeiroErro = posicao(primeiro);
        return r;
    });
}

std::optional<PosicaoDocumento> IrParaErro(db::Database &firma, const PosicaoDocumento &actual, bool seguinte)
{
    db::Statement query(firma, seguinte ? QStringLiteral("SELECT MovMes, MovNint FROM PLA_MOV WHERE MovErro AND "
                                                         "(MovMes, MovNint) > (:mes, :nint) "
                                                         "ORDER BY MovMes, MovNint LIMIT 1")
                                        : QStringLiteral("SELECT MovMes, MovNint FROM PLA_MOV WHERE MovErro AND "
                                                         "(MovMes, MovNint) < (:mes, :nint) "
                                                         "ORDER BY MovMes DESC, MovNint DESC LIMIT 1"));
    query.bind(":mes", actual.MovMes).bind(":nint", actual.MovNint);
    return posicao(query);
}

DocumentosDesequilibrados ContarDesequilibrados(db::Database &firma, int de, int ate)
{
    db::Statement query(firma, QStringLiteral("SELECT COUNT(*), IFNULL(SUM(d), 0) FROM (SELECT %1 AS d FROM PLA_MOV "
                                              "WHERE MovMes BETWEEN :de AND :ate GROUP BY MovMes, MovNint "
                                              "HAVING d <> 0)")
                                   .arg(kDiferenca));
    query.bind(":de", de).bind(":ate", ate);
    query.step();
    return {query.asInteger(0), Money::fromRaw(query.asInteger(1))};
}
