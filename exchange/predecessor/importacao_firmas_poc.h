#pragma once

#include "exchange/predecessor/progresso_poc.h"

#include <QString>

#include <array>
#include <stdexcept>

namespace db
{
class Database;
}

// The parts of the company-list import, in the order they run; the index
// of the boxes and bars of its dialog.
enum TabelaFirmasPoc { TabFirmas = 0, TabControle = 1, TabDiarios = 2, TabTiposMovimento = 3 };
inline constexpr int TabelasFirmasPoc = 4;

// A target table of the common file that could not be emptied: the
// message for the user (caption " Atenção").
class ErroTabelaComum : public std::runtime_error
{
public:
    explicit ErroTabelaComum(const QString &mensagem) : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
    {
    }
    const QString &mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

// The messages of a target table that cannot be opened exclusively, or
// cannot be emptied.
QString TextoSemAcessoExclusivo(int tabela);
QString TextoNaoEsvaziada(int tabela);

// Replaces, in the common file `comum` (opened exclusively by the
// caller), the company list, the years, the journals and the movement
// types ticked in `tabelas` by those of the predecessor's user folder
// `pasta` (POC_FIR.DBF, POC_DIA.DBF, POC_LAN.DBF), all in one
// transaction: a file that cannot serve, a row that does not read or
// that the table refuses, or a table that cannot be emptied (then
// ErroTabelaComum) leaves the file as it was. Returns the rows read per
// part.
std::array<int, TabelasFirmasPoc> ImportarFirmasPoc(db::Database &comum, const QString &pasta,
                                                    const std::array<bool, TabelasFirmasPoc> &tabelas,
                                                    ProgressoTabelasPoc &progresso);
