#pragma once

#include "core/companies/periodos_firma.h"

#include <QStringList>
#include <QtGlobal>

namespace db
{
class Database;
}
namespace ui
{
class Progress;
}

// Deleting, moving and renumbering the documents of a company-year. Each
// operation checks what it was asked, writes its notes, and then changes
// the journal and rebuilds the balances of the three charts in one
// transaction: a database error leaves the file exactly as it was (the
// db::Error goes on to the caller). The file must be held exclusively.

// The internal numbers typed in the dialogs run up to this.
inline constexpr qint64 kMaximoNumeroInterno = 99999999;

struct PedidoApagarDocumentos {
    int mes = 0;
    qint64 numeroInicial = 0;
    qint64 numeroFinal = 0;
};

struct PedidoMoverRenumerar {
    int mes = 0;
    qint64 numeroInicial = 0;
    qint64 numeroFinal = 0;
    bool mover = false;
    int novoMes = 0;
    bool renumerar = false;
    qint64 novoNumero = 0;
};

struct ResultadoDocumentos {
    bool feito = false;       // false: refused, the reasons are in the notes, nothing changed
    qint64 linhas = 0;        // journal lines deleted, or moved and renumbered
    int errosIntegracao = 0;  // lines the balance engine reported something for
    qint64 proximoNumero = 0; // after a renumbering: the next new number
};

// The reasons the dialogs refuse what was typed, one note line each, in
// the order they are told; empty when there is none.
QStringList ValidarApagarDocumentos(const PedidoApagarDocumentos &pedido, const BloqueiosAno &bloqueios);
QStringList ValidarMoverRenumerar(const PedidoMoverRenumerar &pedido, const BloqueiosAno &bloqueios);

// Deletes every line of the period whose internal number lies in the
// range, then rebuilds the balances.
ResultadoDocumentos ApagarDocumentos(db::Database &firma, const PedidoApagarDocumentos &pedido,
                                     const BloqueiosAno &bloqueios, int limiteIntermedias, ui::Progress *notas,
                                     ui::Progress *barra);

// Moves the documents of the range to another period (their day cut to
// the length of that period in fiscal year `ano`), renumbers them
// consecutively from the new first number, or both; then rebuilds the
// balances.
ResultadoDocumentos MoverRenumerarDocumentos(db::Database &firma, const PedidoMoverRenumerar &pedido,
                                             const BloqueiosAno &bloqueios, int ano, int limiteIntermedias,
                                             ui::Progress *notas, ui::Progress *barra);
