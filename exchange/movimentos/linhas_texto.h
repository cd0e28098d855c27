#pragma once

#include "platform/files/reading_file.h"

#include <QByteArray>
#include <QString>

// The lines of an imported text file, read one at a time with their
// numbers (from 1). A line ends at LF, with or without CR before it; the
// last line may lack its end; a lone end-of-file character (Ctrl-Z) after
// the last line is not a line. Throws ErroImportacao when the file cannot
// be opened or read, and when it is empty.
class LinhasTexto
{
public:
    explicit LinhasTexto(const QString &caminho);

    // The next line without its end; false after the last.
    bool Ler(QByteArray &linha);
    qint64 numero() const { return m_numero; }
    qint64 tamanho() const { return m_tamanho; }
    qint64 posicao() const { return m_ficheiro.pos(); }

private:
    files::ReadingFile m_ficheiro;
    qint64 m_tamanho = 0;
    qint64 m_numero = 0;
};
