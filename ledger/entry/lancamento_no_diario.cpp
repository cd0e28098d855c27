#include "ledger/entry/lancamento_no_diario.h"

#include "ledger/journal/numero_livre.h"
#include "ledger/journal/validar_linha.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <optional>

QString TextoNumeroTomado(qint64 proposto, qint64 tomado)
{
    return QStringLiteral("O Nº Interno %1, proposto para este documento, foi entretanto usado noutro "
                          "lançamento (de outro posto de trabalho).\r\n\r\n"
                          "A linha foi lançada com o Nº Interno %2, o seguinte livre.")
        .arg(proposto)
        .arg(tomado);
}

void NaUltimaLinhaDoDocumento(db::Cursor &diario, int mes, qint64 nint)
{
    diario.findNearest({mes, nint + 1});
    if (diario.eof())
        diario.last();
    else
        diario.prior();
}

LancamentoNoDiario::LancamentoNoDiario(db::Database &firma, db::Database &comum, db::Cursor &diario, int rollUpLimit)
    : m_gravacao(firma, comum, rollUpLimit), m_firma(firma), m_diario(diario), m_idFirma(firma.openingId()),
      m_idComum(comum.openingId()), m_limite(rollUpLimit)
{
}

bool LancamentoNoDiario::Serve(const db::Database &firma, const db::Database &comum, int rollUpLimit) const
{
    return firma.openingId() == m_idFirma && comum.openingId() == m_idComum && rollUpLimit == m_limite &&
           m_idFirma != 0 && m_idComum != 0;
}

ResultadoLancamento LancamentoNoDiario::VerificarELancar(const LinhaLancamento &digitada, int ano,
                                                         const OpcoesLancamentos &opcoes, bool numeroProposto)
{
    LinhaLancamento linha = digitada;
    ResultadoLancamento r;
    // The views hear of the posting once: before the commit, so that what
    // they read of the file (the document's totals, the descriptions)
    // takes no lock of its own; or, when it fails, after the cursor was
    // read again.
    std::optional<db::ControlsDisabled> suspensa;
    try {
        // The cursor reads the lines' places under the posting's own
        // lock: no other program writes in between, and its many small
        // reads take no lock of their own.
        db::Transaction transaccao(m_firma);
        r.validacao = ValidarLinha(m_firma, linha, ano, opcoes);
        if (!r.validacao.ok())
            return r;
        // The number proposed was free when it was proposed; whoever used
        // it since has his own document under it.
        if (numeroProposto)
            linha.MovNint = NumeroLivre(m_firma, linha.MovMes, linha.MovNint);
        const bool numeroMudado = linha.MovNint != digitada.MovNint;
        if (m_diario.isOpen())
            suspensa.emplace(m_diario);
        r = m_gravacao.LancarLinha(linha, opcoes);
        if (numeroMudado && r.gravacao.linhaGravada)
            r.gravacao.mensagens.prepend(MensagemLancamento{TextoNumeroTomado(digitada.MovNint, linha.MovNint),
                                                            ui::MessageType::Information, QString(), false});
        if (m_diario.isOpen()) {
            // The lines that took the number are not in the cursor: it
            // reads the journal again rather than place only the new ones.
            if (numeroMudado)
                m_diario.refresh();
            else
                colocarEscritas(r.gravacao, linha);
            NaUltimaLinhaDoDocumento(m_diario, linha.MovMes, linha.MovNint);
        }
        suspensa.reset();
        transaccao.commit();
    } catch (...) {
        // What the cursor holds may name lines that are not in the file,
        // or miss lines that are: it reads the journal again.
        if (m_diario.isOpen())
            m_diario.refresh();
        throw;
    }
    return r;
}

void LancamentoNoDiario::colocarEscritas(const ResultadoGravacao &gravacao, const LinhaLancamento &linha)
{
    QList<qint64> escritas = gravacao.idsContrapartidas;
    if (gravacao.linhaGravada)
        escritas.prepend(gravacao.idLinha);
    // Besides the new lines, the posting changes only the error flag of
    // the document's lines: the grid reads those again.
    QList<qint64> documento;
    {
        // Run at every line typed: prepared once.
        db::StatementUse uso(m_firma.cachedStatement(
            QStringLiteral("SELECT rowid FROM PLA_MOV WHERE MovMes = :mes AND MovNint = :nint")));
        db::Statement &linhas = uso.statement();
        linhas.bind(":mes", linha.MovMes).bind(":nint", linha.MovNint);
        while (linhas.step())
            documento << linhas.asInteger(0);
    }
    m_diario.placeInsertedRows(escritas, documento);
}
