#pragma once

#include <QString>

class IniFile;

// The data, system and files folders, as the settings file names them
// ("Pasta de dados.......(UserDB)" and the others, in "Sistema e
// Interface"); a folder it does not name is the program's own ("UserDB",
// "System" or "User" in the program folder).
//
// The settings file is writable by the group of the program's users, so
// a colleague can write a line there. A folder it names is reached by the
// shared folders' rule (files::Folder: a link another user planted on the
// way is refused) and known from then on by its path without links. A
// system folder it names must be there, and be one that nobody but the
// installation's owner and root can change (files::InstallationCheck, as
// for the program's own System/): layouts and themes are read from it.
struct PastasDaConfiguracao {
    QString dados;
    QString sistema;
    QString ficheiros;
    // Why the program cannot start with them, for the user: the folder,
    // the line of the settings that names it and what to change. Empty
    // when it can.
    QString erro;
};

// `programa` is the running executable, which the system folder's check
// starts from.
PastasDaConfiguracao LerPastasDaConfiguracao(const IniFile *configuracao, const QString &pastaPrograma,
                                             const QString &programa);
