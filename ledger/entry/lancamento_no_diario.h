#pragma once

#include "ledger/journal/gravar_linha.h"

namespace db
{
class Cursor;
class Database;
} // namespace db

// What the screen is told when the number it proposed for a new document
// had been taken meanwhile and the line went into `tomado`.
QString TextoNumeroTomado(qint64 proposto, qint64 tomado);

// Puts the journal cursor on the last line of document `nint` of period
// `mes`, as it stands once the document's lines are in it.
void NaUltimaLinhaDoDocumento(db::Cursor &diario, int mes, qint64 nint);

// The road of a line typed on the entry screen below its widgets: its
// check, the posting with its counterparts (GravacaoLancamentos, whose
// statements stay prepared from line to line), the lines written taken
// into the journal cursor at their place without reading the whole
// journal again, and the cursor put on the document's last line. So a
// line costs the same on a year of a million lines as on a small one.
//
// One for each opened company-year: the files and the cursor must stay
// open on the same files while it lives (Serve tells whether it still
// may be used).
class LancamentoNoDiario
{
public:
    LancamentoNoDiario(db::Database &firma, db::Database &comum, db::Cursor &diario,
                       int rollUpLimit = DefaultRollUpLimit);

    // Whether it was made for these openings of the files and this
    // limit of the intermediate accounts.
    bool Serve(const db::Database &firma, const db::Database &comum, int rollUpLimit) const;

    // Checks the line (ValidarLinha, for the working year `ano`) and posts
    // it with its counterparts, all or nothing, under one lock of the
    // file: the accounts found cannot change before the line is written.
    // A refused line writes nothing and leaves the cursor as it was; the
    // result's `validacao` names the field. The cursor tells its views of
    // the posting once, under the same lock, just before the commit. A
    // database error propagates after the cursor was read again whole.
    //
    // With `numeroProposto` the line opens a document under the number the
    // screen proposed, not one the user typed: when a line of that number
    // is in the file by then (another workstation's), the line goes into
    // the next number free in the period, found under the same lock. The
    // result's numeroDocumento is that number, its first message says so
    // when the line went in, and the cursor is read again whole, so that it
    // shows the lines that took the number.
    ResultadoLancamento VerificarELancar(const LinhaLancamento &linha, int ano, const OpcoesLancamentos &opcoes,
                                         bool numeroProposto = false);

private:
    // Takes the lines just written into the cursor at their places.
    void colocarEscritas(const ResultadoGravacao &gravacao, const LinhaLancamento &linha);

    GravacaoLancamentos m_gravacao;
    db::Database &m_firma;
    db::Cursor &m_diario;
    quint64 m_idFirma;
    quint64 m_idComum;
    int m_limite;
};
