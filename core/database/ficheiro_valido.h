#pragma once

#include <QString>

// The two kinds of database file of the data folder.
enum class TipoFicheiroDados { Comum, Firma };

// Why `ficheiro` cannot serve as a file of that kind (it does not open as
// a database, lacks one of the tables every such file has had since the
// first structure, is damaged, or was written by a newer version of the
// program); empty when it can. Opens the file read-only and writes nothing.
QString MotivoDeRecusaDoFicheiro(const QString &ficheiro, TipoFicheiroDados tipo);
