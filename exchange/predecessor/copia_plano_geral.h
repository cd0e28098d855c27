#pragma once

#include <QString>

#include <stdexcept>

namespace db
{
class Database;
}

// Why a chart copy was refused; nothing has then changed.
class ErroCopiaPlano : public std::runtime_error
{
public:
    explicit ErroCopiaPlano(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// Replaces the general chart (PLA_GER) of the open company-year `firma` by
// the PLA_GER of the company-year file `origem`, optionally without its
// movement accounts ("M") of classes 21 and 22, in one transaction: the
// old chart goes only once the new one is in. The open company-year itself
// as the source, or a source without a general chart, is refused with
// ErroCopiaPlano before anything changes. POC_Converte is not touched.
void CopiarPlanoGeral(db::Database &firma, const QString &origem, bool semClasses21e22);
