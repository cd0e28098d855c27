#pragma once

#include <QString>

// Where the files of the program lie. Paths of the program are written
// with "/" and, when relative, hang from the program folder.

// A folder setting as the program uses it: "\" separators become "/";
// an absolute path ("/..."), or one that starts with a drive letter and
// ":", is used unchanged; any other value gets the program folder in
// front.
QString ResolverPastaDeDefinicao(const QString &value, const QString &programFolder);

// `path` unchanged when absolute; otherwise below the identity object's
// program folder (or the current directory while there is no identity
// object).
QString NaPastaDoPrograma(const QString &path);

// The company-year file of a company and year, relative to the program
// folder: "UserDB/NNN/SNC_FirmaNNN_YYYY.abs".
QString FicheiroFirmaAno(int firma, int ano);

// The files the database module and the upgrades use, relative to the
// program folder.
inline constexpr const char *kFicheiroComum = "UserDB/SNC_DbFirmas.abs";
inline constexpr const char *kFicheiroFirmaVazia = "UserDB/000/SNC_Firma000.abs";
inline constexpr const char *kModeloComum = "System/Data/Std_SNC_DbFirmas.abs";
inline constexpr const char *kModeloFirmaVazia = "System/Data/Std_SNC_Firma000.abs";
inline constexpr const char *kModeloFirma999 = "System/Data/Std_SNC_Firma999.abs";
inline constexpr const char *kScriptActualizacaoComum = "System/SQL/UpdateDbComum.SQL";
