#include "exchange/predecessor/caixas_tabelas_poc.h"

#include <QApplication>
#include <QCheckBox>
#include <QProgressBar>

void CaixasTabelasPoc::Repor()
{
    for (const Tabela &t : m_tabelas) {
        t.caixa->setText(t.titulo);
        t.caixa->setStyleSheet(QString());
        t.barra->setValue(0);
    }
}

void CaixasTabelasPoc::Inicio(int tabela, int total)
{
    const Tabela &t = m_tabelas.at(tabela);
    t.barra->setRange(0, total < 1 ? 1 : total);
    t.barra->setValue(0);
}

void CaixasTabelasPoc::Passo(int tabela, int contagem)
{
    const Tabela &t = m_tabelas.at(tabela);
    t.caixa->setText(QString::number(contagem) + t.palavra);
    t.barra->setValue(contagem);
}

void CaixasTabelasPoc::Fim(int tabela, int contagem, int erros)
{
    const Tabela &t = m_tabelas.at(tabela);
    t.barra->setValue(t.barra->maximum());
    if (erros > 0 && !t.palavraErros.isEmpty()) {
        t.caixa->setText(QString::number(contagem) + t.palavraErros + QString::number(erros));
        t.caixa->setStyleSheet(QStringLiteral("color: red;"));
    } else {
        t.caixa->setText(QString::number(contagem) + t.palavra);
    }
}

void CaixasTabelasPoc::ProcessarEventos()
{
    QApplication::processEvents();
}
