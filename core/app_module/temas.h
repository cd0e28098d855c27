#pragma once

#include "core/app_module/cores_tema.h"

#include <QPalette>
#include <QString>

#include <optional>
#include <vector>

// A screen theme: its name and the base colours from which the program
// derives what it paints with. Each theme is drawn on Qt's Fusion style
// with a palette and a style sheet built from these colours.
struct DefinicaoTema {
    QString nome;
    quint32 borda = 0;
    quint32 corpo1 = 0;
    quint32 corpo2 = 0;
    quint32 texto = 0;   // text on panels
    quint32 selecao = 0; // selected rows and menu items
};

// The themes in their fixed order: 0 to 12 built in, 13 the
// installation's own theme read from its file when the file was added.
// Number 99 is the plain look, "Default", which is always there.
class ListaTemas
{
public:
    ListaTemas();

    // The theme at position `numero`; the plain look for 99; nothing for a
    // position with no theme (13 before its file was added).
    std::optional<DefinicaoTema> Tema(int numero) const;
    static DefinicaoTema TemaPadrao();

    // Adds the theme of a theme file at the end of the list. False, and the
    // list unchanged, when the file is missing or cannot be read.
    bool AdicionarFicheiro(const QString &caminho);

    int Contagem() const { return int(m_temas.size()); }

private:
    std::vector<DefinicaoTema> m_temas;
};

// Reads a theme file: an INI file with the section "Skin" and the entries
// "Name", "Border", "Body", "Body2", "Text" and "Selection" (colours as
// decimal 0x00BBGGRR values). Nothing when the file is missing, is not
// such a file, or has no name.
std::optional<DefinicaoTema> LerFicheiroTema(const QString &caminho);

QPalette PaletaTema(const DefinicaoTema &tema, const CoresTema &cores);
QString FolhaEstiloTema(const DefinicaoTema &tema, const CoresTema &cores);
