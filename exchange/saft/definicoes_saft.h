#pragma once

#include <QString>

// Settings of the SAF-T export, section "SAF-T PT" of the settings store.
extern const QString kSeccaoSaft;                // "SAF-T PT"
extern const QString kChaveFicheiroSaft;         // "Ficheiro a exportar.........."
extern const QString kChaveContribuinteProdutor; // "Contribuinte do produtor....."
extern const QString kChaveEmailProdutor;        // "E-mail do produtor..........."

// The output file: the setting, else "SAF-T-PT.xml" in the program's
// temporary folder.
QString FicheiroSaftConfigurado();
// False when the settings file could not be written.
bool GravarFicheiroSaft(const QString &ficheiro);

// The producer's tax number and contact e-mail of the audit file's
// header. Values of the installation, read when present (a blank value
// counts as missing), never written by the program; the e-mail defaults
// to the maker's support address.
QString ContribuinteProdutor();
QString EmailProdutor();
