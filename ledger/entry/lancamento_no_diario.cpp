#include "ledger/entry/lancamento_no_diario.h"

#include "platform/db/cursor.h"
#include "platform/db/database.h"

LancamentoNoDiario::LancamentoNoDiario(db::Database &firma, db::Database &comum, db::Cursor &diario, int rollUpLimit)
    : m_gravacao(firma, comum, rollUpLimit), m_diario(diario), m_firma(firma.openingId()), m_comum(comum.openingId()),
      m_limite(rollUpLimit)
{
}

bool LancamentoNoDiario::Serve(const db::Database &firma, const db::Database &comum, int rollUpLimit) const
{
    return firma.openingId() == m_firma && comum.openingId() == m_comum && rollUpLimit == m_limite && m_firma != 0 &&
           m_comum != 0;
}

ResultadoLancamento LancamentoNoDiario::Lancar(const LinhaLancamento &linha, const OpcoesLancamentos &opcoes)
{
    ResultadoLancamento r;
    try {
        r = m_gravacao.LancarLinha(linha, opcoes);
    } catch (...) {
        if (m_diario.isOpen())
            m_diario.refresh();
        throw;
    }
    if (!m_diario.isOpen())
        return r;
    QList<qint64> escritas = r.gravacao.idsContrapartidas;
    if (r.gravacao.linhaGravada)
        escritas.prepend(r.gravacao.idLinha);
    m_diario.placeInsertedRows(escritas);
    // The journal stands on the document's last line.
    m_diario.findNearest({linha.MovMes, linha.MovNint + 1});
    if (m_diario.eof())
        m_diario.last();
    else
        m_diario.prior();
    return r;
}
