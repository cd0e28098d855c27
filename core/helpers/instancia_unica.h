#pragma once

#include "core/helpers/opcoes_registadas.h"

#include <QString>

#include <utility>

// The one instance of a window that the program keeps in a global
// (FormImportarMov, FrameFirmas, ...), as a member of the window taken at
// the end of its constructor. The first window to take it holds the
// global and, when given a name, offers itself under that name to the
// main window and the other folders (RegistarOpcao); when the window goes,
// both are given back. A window created while another holds the global
// stays unknown to both.
template <class Janela> class InstanciaUnica
{
public:
    InstanciaUnica() = default;
    InstanciaUnica(const InstanciaUnica &) = delete;
    InstanciaUnica &operator=(const InstanciaUnica &) = delete;

    ~InstanciaUnica()
    {
        if (!Tomada())
            return;
        if (!m_nome.isEmpty())
            RegistarOpcao(m_nome, {});
        *m_global = nullptr;
    }

    // Takes the global for `janela`; false when another window holds it.
    bool Tomar(Janela *&global, Janela *janela)
    {
        if (global)
            return false;
        global = janela;
        m_global = &global;
        m_janela = janela;
        return true;
    }

    // The same, and registers `accao` under `nome` while the window holds
    // the global.
    bool Tomar(Janela *&global, Janela *janela, const QString &nome, AccaoOpcao accao)
    {
        if (!Tomar(global, janela))
            return false;
        m_nome = nome;
        RegistarOpcao(m_nome, std::move(accao));
        return true;
    }

    // This window holds the global.
    bool Tomada() const { return m_global && *m_global == m_janela; }

private:
    Janela **m_global = nullptr;
    Janela *m_janela = nullptr;
    QString m_nome;
};
