#pragma once

#include "exchange/predecessor/progresso_poc.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QProgressBar;

// The progress of an import from the predecessor on its dialog: one box
// and one bar per table. At each step the box's caption becomes the count
// and the table's word (" Movimentos"); at the end, when the table met
// errors, the count, its error words (" Movimentos - Erros: ") and their
// number, in red.
class CaixasTabelasPoc final : public ProgressoTabelasPoc
{
public:
    struct Tabela {
        QCheckBox *caixa;
        QProgressBar *barra;
        QString titulo;       // the box's caption when shown ("Movimentos")
        QString palavra;      // after the count (" Movimentos")
        QString palavraErros; // after the count when there were errors
    };
    explicit CaixasTabelasPoc(QList<Tabela> tabelas) : m_tabelas(std::move(tabelas)) {}

    // Captions back to their titles in the normal colour, bars at 0.
    void Repor();

    void Inicio(int tabela, int total) override;
    void Passo(int tabela, int contagem) override;
    void Fim(int tabela, int contagem, int erros) override;
    void ProcessarEventos() override;

private:
    QList<Tabela> m_tabelas;
};
