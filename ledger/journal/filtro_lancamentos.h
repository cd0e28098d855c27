#pragma once

#include "platform/types/money.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// A filter of the journal cursor: a condition over PLA_MOV fields with its
// values bound as parameters (db::Cursor::setFilter).
struct FiltroLancamentos {
    QString sql;
    QVariantMap params;
};

// The lines of one period (view "Ver só o Mês seleccionado").
FiltroLancamentos FiltroMes(int mes);
// The lines of one journal (view "Ver só o Diário seleccionado").
FiltroLancamentos FiltroDiario(int diario);
// The lines of the documents in error (view "Ver só os Documentos errados").
FiltroLancamentos FiltroErros();
// The lines of one internal number (number search "Filtrar").
FiltroLancamentos FiltroNumero(qint64 nint);
// The lines whose value lies from `de` to `ate`, both rounded to cents;
// nullopt when either bound is 0 (no filter is set then).
std::optional<FiltroLancamentos> FiltroValores(Money de, Money ate);
// The lines whose description holds `texto` (SQL LIKE wildcards as
// typed), without regard to case, accented letters included; nullopt for
// an empty text.
std::optional<FiltroLancamentos> FiltroDescricao(const QString &texto);
