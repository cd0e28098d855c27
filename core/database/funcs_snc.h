#pragma once

#include <QString>

// Opening, upgrading and closing the databases of the database module
// (DM). An older file is brought up to the current structure when it is
// opened; a file whose upgrade failed is not opened.

// Connects the common database, upgrades it when needed (an older stamp,
// or indexes that name the program's collation) and opens its
// data sets, on the first company or, when `firmaActual` is 0 or more, on
// that company and its current year. False, after a message, when it
// cannot be opened or upgraded: it is then left disconnected.
bool OpenComunTables(int firmaActual = -1);

// Reconnects the company connection in the asked mode. False, after a
// message, when that is not possible: the exclusive-access message when
// another program holds the file, a message naming the file and the
// error when it is missing or damaged, one naming the file and both
// versions when a newer version of the program wrote it (such a file is
// never written).
bool OpenFirmaDatabase(bool exclusivo);

// OpenFirmaDatabase, then the upgrade of the company file when needed.
// False when the file could not be connected or upgraded (after a
// message); it is then left disconnected.
bool OpenFirmaTables(bool exclusivo);

// OpenComunTables, then OpenFirmaTables shared on the company file the
// company connection points at.
bool OpenAllTables(int firmaActual = -1);

// Disconnects the common and the company connection.
void CloseAllTables();

// Connects DbNovoAno to the previous year's file of the company and opens
// its general chart tbNovoPlaGer. False, without a message, when that file
// is missing or cannot be opened.
bool OpenAnoAnterior(int firmaActual, int anoActual);

// Enables (on) or disables the change notifications of the module's
// data sets, for bulk work.
void TablesEnableControls(bool on);

// A closed data set is opened (true); an open one is read again and put
// back on the row it was on: true when that row still exists, else false,
// the data set staying where the refresh left it.
template <class DataSet> bool RefreshKeepPosition(DataSet &dataSet)
{
    if (!dataSet.isOpen()) {
        dataSet.open();
        return true;
    }
    const auto bookmark = dataSet.bookmark();
    dataSet.refresh();
    return dataSet.gotoBookmark(bookmark);
}

// The messages of the routines above.
inline constexpr const char *kCaptionAcessoExclusivo = " Erro de acesso Exclusivo";
inline constexpr const char *kTextoAcessoExclusivo =
    "Não foi possível usar a base de dados em modo\r\nexclusivo. Provavelmente está outro utilizador a\r\nusar esta "
    "firma.\r\n\r\nAssegure-se que mais ninguém está a usar esta\r\nfirma e tente novamente a operação.";
QString TextoErroActualizacaoComum(const QString &mensagemDeErro);
QString TextoErroActualizacaoFirma(const QString &mensagemDeErro);
