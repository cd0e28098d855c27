#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <stdexcept>

namespace db
{
class CursorBase;
class Database;
} // namespace db

// Periods of a company-year: 0 the opening, 1 to 12 the months, 13 the
// adjustments, 14 the closing (15 exists in the charts' columns only).
inline constexpr int PeriodosDoAno = 15;

// The names of the fifteen periods, by period.
const QStringList &NomesMeses();
// A period as messages name it: "3 (Março)"; the number alone outside 0
// to 14.
QString DescricaoPeriodo(int periodo);

// The last day of a period: February with 28 days, and with 29 for the
// largest day the entry screen accepts. Periods outside the months have 31.
int DiasPeriodosNaoBissexto(int periodo);
int DiasPeriodos(int periodo);

// The period locks of a year (FirmasControl FBLANO and FBL00 to FBL14).
struct BloqueiosAno {
    bool ano = false;
    std::array<bool, PeriodosDoAno> periodos{};
};

// The locks of the current FirmasControl row of a data set.
BloqueiosAno LerBloqueios(const db::CursorBase &anos);
// The locks of a company-year as the common file holds them (none when
// the year has no row).
BloqueiosAno LerBloqueios(db::Database &comum, int firma, int ano);

// Whether entries of `periodo` are locked: the year lock, or the lock of
// the period (the year lock alone for a period outside 0 to 14).
bool PeriodoBloqueado(const BloqueiosAno &bloqueios, int periodo);

// Empty when none of `periodos` is locked; else the refusal that names
// what is locked (the year, or each locked period) and where to unlock it.
QString TextoPeriodosBloqueados(const BloqueiosAno &bloqueios, int ano, const QList<int> &periodos);

// A writer asked to change a locked year or period. what() is the text
// of TextoPeriodosBloqueados, in UTF-8.
struct ErroPeriodoBloqueado : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Throws ErroPeriodoBloqueado when any of `periodos` is locked.
void RecusarPeriodosBloqueados(const BloqueiosAno &bloqueios, int ano, const QList<int> &periodos);

// The names of the lock fields, by period.
QString CampoBloqueio(int periodo);
