#pragma once

#include "platform/types/money.h"

#include <QtGlobal>

#include <compare>
#include <memory>
#include <optional>

namespace db
{
class Database;
class Statement;
} // namespace db

// Where a document stands in the journal order (period, then internal
// number).
struct PosicaoDocumento {
    int MovMes = 0;
    qint64 MovNint = 0;

    auto operator<=>(const PosicaoDocumento &) const = default;
};

// A document (the lines of one period and internal number) balances when
// the debit and credit totals of its lines that name a general account
// are equal; lines without one are not summed but share the document's
// error flag MovErro.
//
// These routines work on every line through SQL, whatever the journal
// grid shows (a filter never makes part of a document count as the
// whole). Their writes run in a transaction of their own, or inside the
// caller's open one.

// Rewrites the error flag of the document's lines where it differs and
// returns true when the document balances, also when it has no lines.
bool VerificarDocumento(db::Database &firma, int mes, qint64 nint);

// The same check with its statements prepared once, for callers that
// check a document after every line. Must not outlive its database.
class VerificadorDocumentos
{
public:
    explicit VerificadorDocumentos(db::Database &firma);
    ~VerificadorDocumentos();
    VerificadorDocumentos(const VerificadorDocumentos &) = delete;
    VerificadorDocumentos &operator=(const VerificadorDocumentos &) = delete;

    bool VerificarDocumento(int mes, qint64 nint);

private:
    db::Database &m_firma;
    std::unique_ptr<db::Statement> m_soma;
    std::unique_ptr<db::Statement> m_marcar;
};

struct ResultadoErros {
    // Some document is in error.
    bool temErros = false;
    // The first document in error: the lowest period, then the lowest
    // number above 0; a document numbered 0 or below only when no other
    // is in error (so that it is still shown rather than reported as
    // sound).
    std::optional<PosicaoDocumento> primeiroErro;
    // How many documents are in error.
    qint64 documentosComErro = 0;
};

// Recomputes the error flag of every document of the journal, all in one
// transaction, writing only the lines whose flag changes.
ResultadoErros LocalizarErros(db::Database &firma);

// The next (`seguinte`) or previous document after `actual`, in journal
// order, whose lines carry the error flag as stored; nullopt when there
// is none that way. Reads only: the flags are those of the last check.
std::optional<PosicaoDocumento> IrParaErro(db::Database &firma, const PosicaoDocumento &actual, bool seguinte);

// The documents of the periods `de` to `ate` that do not balance, read from
// their lines as stored rather than from the error flags: how many, and
// their debits less credits.
struct DocumentosDesequilibrados {
    qint64 documentos = 0;
    Money diferenca;
};
DocumentosDesequilibrados ContarDesequilibrados(db::Database &firma, int de, int ate);
