#pragma once

#include <QString>

// How the imports from the predecessor tell their progress, table by
// table: each table has its box (caption) and bar on the dialog; tests
// record the calls.
class ProgressoTabelasPoc
{
public:
    virtual ~ProgressoTabelasPoc() = default;
    // The table's bar gets `total` as its maximum.
    virtual void Inicio(int tabela, int total) = 0;
    // `contagem` rows read: the caption and the bar follow.
    virtual void Passo(int tabela, int contagem) = 0;
    // The table is done: the bar full, the caption with the count and,
    // when there were any, the errors.
    virtual void Fim(int tabela, int contagem, int erros) = 0;
    // Lets pending window events through.
    virtual void ProcessarEventos() {}
};

// The steps of one table: one hundredth of its rows (at least one); at
// each the progress moves, and window events are let through only when a
// step covers more than 10 rows, so that small tables are not slowed down.
class PassosTabelaPoc
{
public:
    PassosTabelaPoc(ProgressoTabelasPoc &progresso, int tabela, int total)
        : m_progresso(progresso), m_tabela(tabela), m_passo(total / 100 < 1 ? 1 : total / 100)
    {
        m_progresso.Inicio(tabela, total);
    }

    // One more row read.
    void Contar()
    {
        ++m_contagem;
        if (m_contagem % m_passo != 0)
            return;
        m_progresso.Passo(m_tabela, m_contagem);
        if (m_passo > 10)
            m_progresso.ProcessarEventos();
    }
    void Errar() { ++m_erros; }
    void Terminar() { m_progresso.Fim(m_tabela, m_contagem, m_erros); }

    int contagem() const { return m_contagem; }
    int erros() const { return m_erros; }

private:
    ProgressoTabelasPoc &m_progresso;
    int m_tabela;
    int m_passo;
    int m_contagem = 0;
    int m_erros = 0;
};

// A progress that shows nothing.
class SemProgressoPoc final : public ProgressoTabelasPoc
{
public:
    void Inicio(int, int) override {}
    void Passo(int, int) override {}
    void Fim(int, int, int) override {}
};
