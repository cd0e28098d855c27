#pragma once

#include "ledger/journal/linha_lancamento.h"

#include <QString>

#include <memory>

namespace db
{
class Database;
class Statement;
} // namespace db

// `texto` cut to the declared width of the PLA_MOV field `campo`, as every
// write of the journal stores it.
QString CortadoAoCampoMovimento(const char *campo, const QString &texto);

// The line as PLA_MOV stores it: accounts and description cut to their
// columns. The engine posts this, so that a cut code posts where the
// journal says.
LinhaLancamento LinhaComoGravada(const LinhaLancamento &linha);

// Writes lines that the program composes into PLA_MOV, not in error and
// without a system date. Keeps its statement: one object serves a run,
// and must not outlive its database.
class InsercaoMovimento
{
public:
    explicit InsercaoMovimento(db::Database &firma);
    ~InsercaoMovimento();
    InsercaoMovimento(const InsercaoMovimento &) = delete;
    InsercaoMovimento &operator=(const InsercaoMovimento &) = delete;

    // Inserts LinhaComoGravada(linha); the new row id.
    qint64 Inserir(const LinhaLancamento &linha);

private:
    db::Database &m_firma;
    std::unique_ptr<db::Statement> m_insercao;
};
