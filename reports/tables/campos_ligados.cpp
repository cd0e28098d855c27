#include "reports/tables/campos_ligados.h"

#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QSignalBlocker>

QString TextoParaMemo(const QString &guardado)
{
    QString t = guardado;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

CamposLigados::CamposLigados(db::Cursor &tabela, QObject *parent) : QObject(parent), m_tabela(tabela)
{
    m_subscricao = m_tabela.subscribe([this](db::CursorChange change) {
        switch (change) {
        case db::CursorChange::Scrolled:
        case db::CursorChange::RowSet:
        case db::CursorChange::RowsInserted:
            emit linhaMudou();
            break;
        case db::CursorChange::RowData:
            // A post or a cancel; the user's own typing changes nothing
            // stored.
            if (m_tabela.state() == db::CursorState::Browse)
                emit linhaMudou();
            break;
        case db::CursorChange::State:
            emit estadoMudou();
            break;
        }
    });
}

void CamposLigados::ligar(QPlainTextEdit *memo, const QString &campo)
{
    m_ligacoes << Ligacao{memo, campo};
    const Ligacao l = m_ligacoes.last();
    connect(memo, &QPlainTextEdit::textChanged, this, [this, l] { escrever(l); });
}

void CamposLigados::ligar(QCheckBox *caixa, const QString &campo)
{
    m_ligacoes << Ligacao{caixa, campo};
    const Ligacao l = m_ligacoes.last();
    connect(caixa, &QCheckBox::clicked, this, [this, l] { escrever(l); });
}

bool CamposLigados::emEdicao() const
{
    return m_tabela.isOpen() && m_tabela.state() != db::CursorState::Browse;
}

bool CamposLigados::comecarEdicao()
{
    if (!m_tabela.isOpen())
        return false;
    if (emEdicao())
        return true;
    if (m_tabela.isEmpty()) {
        m_tabela.insert();
        return true;
    }
    return DM->Editar(m_tabela);
}

void CamposLigados::carregar()
{
    m_aCarregar = true;
    const bool comLinha = m_tabela.isOpen() && !m_tabela.isEmpty();
    for (const Ligacao &l : m_ligacoes) {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(l.controlo)) {
            const QString texto = comLinha || emEdicao() ? TextoParaMemo(m_tabela.asString(l.campo)) : QString();
            if (memo->toPlainText() != texto)
                memo->setPlainText(texto);
        } else if (auto *caixa = qobject_cast<QCheckBox *>(l.controlo)) {
            caixa->setChecked((comLinha || emEdicao()) && m_tabela.asBool(l.campo));
        }
    }
    m_aCarregar = false;
}

void CamposLigados::escrever(const Ligacao &ligacao)
{
    if (m_aCarregar)
        return;
    if (!comecarEdicao()) {
        // Nothing the user typed can be kept: the control shows the row again.
        carregar();
        return;
    }
    if (auto *memo = qobject_cast<QPlainTextEdit *>(ligacao.controlo))
        m_tabela.setString(ligacao.campo, memo->toPlainText());
    else if (auto *caixa = qobject_cast<QCheckBox *>(ligacao.controlo))
        m_tabela.setBool(ligacao.campo, caixa->isChecked());
    emit alterado(ligacao.controlo);
}

QString TextoEdicaoPendente(const QString &tabela)
{
    return QStringLiteral("A tabela \"%1\" tem alterações que ainda não foram gravadas.\r\n\r\n"
                          "Deseja gravar as alterações?")
        .arg(tabela);
}

bool ResolverEdicaoPendente(const QString &tabela, bool permitirVoltar, const std::function<bool()> &gravar,
                            const std::function<void()> &cancelar)
{
    ui::Buttons botoes = ui::Button::Yes | ui::Button::No;
    if (permitirVoltar)
        botoes |= ui::Button::Cancel;
    switch (Mensagem(TextoEdicaoPendente(tabela), ui::MessageType::Confirmation, botoes)) {
    case ui::ModalResult::Yes:
        return gravar();
    case ui::ModalResult::No:
        cancelar();
        return true;
    default:
        return !permitirVoltar;
    }
}
