#pragma once

#include "platform/files/staged_file.h"

#include <QString>

// A company-year file being made (a new company, a new year, a year
// imported from the predecessor program): a new file beside its target,
// under a temporary name "<name>.XXXXXX.novo", that the database is opened
// by and that takes its name only when complete. What an earlier build
// that stopped left beside the target goes first, unless a running
// program holds it. Failures throw files::Error (a std::runtime_error
// whose text is the message for the user); nothing is left behind.
class FicheiroEmConstrucao
{
public:
    explicit FicheiroEmConstrucao(const QString &destino);

    const QString &destino() const { return m_ficheiro.target(); }
    // The path to open the file by while it is made.
    QString caminho() const { return m_ficheiro.path(); }
    // The file itself, for what writes it through its descriptor.
    files::StagedFile &preparado() { return m_ficheiro; }

    // Fills the file with a copy of `modelo`.
    void copiar(const QString &modelo);
    // Puts the file at its name. A file that another program put there
    // meanwhile stays, and the build fails, unless `substituir`.
    void colocar(bool substituir = false);

private:
    files::StagedFile m_ficheiro;
};
