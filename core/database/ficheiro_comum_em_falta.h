#pragma once

#include <QString>
#include <QStringList>

// The common file lists the companies; the company-year files lie in
// their own folders. A data folder whose common file is missing while
// company files are there is not a first run: seeding a new common file
// would silently hide every company. The user chooses instead.

// The company folders ("001", "002", ...) below `programFolder` that hold
// a company-year file; the placeholder folder "000" does not count.
QStringList FirmasNaPastaDeDados(const QString &programFolder);

// The question put to the user: restore the common file from a copy,
// start a new company list, or leave the program.
QString TextoFicheiroComumEmFalta(const QString &ficheiroComum, const QStringList &firmas);
inline constexpr const char *kCaptionFicheiroComumEmFalta = " Ficheiro comum em falta";

// Asks for a copy of the common file with the file chooser, copies it into
// the data folder under a staging name, checks that the copy opens as a
// common file of this version or an older one and only then gives it the
// common file's name. False, after telling the user why, when nothing was
// chosen or the copy was not fit; nothing is then left in the data folder.
bool ReporFicheiroComum(const QString &programFolder);
