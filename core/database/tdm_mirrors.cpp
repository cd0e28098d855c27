/*
 * Keeps each read-only mirror and its editable table on the same row, in both directions, and
 * holds the registry of names and Tags that pairs them. A move in a mirror arrives through its
 * subscription and moves the table; a post or delete made through Gravar or Apagar reads the
 * mirror again and puts it back on the table's row. ligarNotificacoes must run first, because the
 * Tag lookups find nothing before it. It also gathers the changes of the company and journal
 * cursors into calls to their handlers. The last part turns repair and compaction progress into
 * percentages for the bars.
 */
#include "core/database/data_set_editing.h"
#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"

#include <utility>

namespace
{

// The prefix of a definition table's fields by its mirror's Tag.
QString prefixoDefinicao(int tagFonte)
{
    // Tag 1016 gives "FC_", from which the caller builds the field names FC_Total and
    // FC_Diferente_1. The empty default is not reached from MEM_mdsDataChange, which asks only for
    // 1015 to 1018.
    switch (tagFonte) {
    case 1015:
        return QStringLiteral("BC_");
    case 1016:
        return QStringLiteral("FC_");
    case 1017:
        return QStringLiteral("DF_");
    case 1018:
        return QStringLiteral("DN_");
    default:
        return QString();
    }
}

} // namespace

// The address of the data set is the key, so it must outlive the entry. Registering the same one
// again replaces both name and Tag.
void TDM::registar(db::CursorBase &dataSet, const QString &name, int tag)
{
    m_dataSets.insert(&dataSet, DataSetInfo{name, tag});
}

QString TDM::NomeDoDataSet(const db::CursorBase &dataSet) const
{
    return m_dataSets.value(&dataSet).name;
}

int TDM::Tag(const db::CursorBase &dataSet) const
{
    // An unregistered data set yields a default entry, hence Tag 0 and, in NomeDoDataSet, an empty
    // name.
    return m_dataSets.value(&dataSet).tag;
}

db::QueryCursor *TDM::EspelhoDoTag(int tagFonte)
{
    // Tag 0 is refused because every data set registered without a Tag carries it, and the search
    // would return an arbitrary one. The cast gives null when the Tag belongs to a table instead
    // of a mirror. Dropping const is allowed here, since the keys point at non-const members of
    // this module.
    for (auto it = m_dataSets.cbegin(); it != m_dataSets.cend(); ++it)
        if (it.value().tag == tagFonte && tagFonte != 0)
            return dynamic_cast<db::QueryCursor *>(const_cast<db::CursorBase *>(it.key()));
    return nullptr;
}

db::Cursor *TDM::TabelaDoTag(int tagTabela)
{
    for (auto it = m_dataSets.cbegin(); it != m_dataSets.cend(); ++it)
        if (it.value().tag == tagTabela && tagTabela != 0)
            return dynamic_cast<db::Cursor *>(const_cast<db::CursorBase *>(it.key()));
    return nullptr;
}

void TDM::ligarNotificacoes()
{
    // Paired by position with DefinicoesEspelhos(), so a new mirror must take the same place in
    // both lists. The assertion compares only the sizes, and only in builds that keep assertions;
    // two swapped entries would attach a query to the wrong cursor.
    const std::pair<db::QueryCursor *, db::Cursor *> pares[] = {
        {&mQ_TabLan, &tbTabLan},         {&mQ_TabDia, &tbTabDia},       {&mQ_TabIvaMes, &tbTabIvaMes},
        {&mQ_TabIvaAno, &tbTabIvaAno},   {&mQ_TabBalCon, &tbTabBalCon}, {&mQ_TabFluxos, &tbTabFluxos},
        {&mQ_TabDemFun, &tbTabDemFun},   {&mQ_TabDemNat, &tbTabDemNat}, {&mQ_TabBalA04, &tbTabBalA04},
        {&mQ_TabDemA03, &tbTabDemA03},   {&mQ_TabDemI05, &tbTabDemI05}, {&mQ_TabAutoTit, &tbTabAutoTit},
        {&mQ_TabAutoDet, &tbTabAutoDet},
    };
    const QList<DefinicaoEspelho> &definicoes = DefinicoesEspelhos();
    Q_ASSERT(definicoes.size() == int(std::size(pares)));
    for (int i = 0; i < definicoes.size(); ++i) {
        const DefinicaoEspelho &d = definicoes[i];
        auto [espelho, tabela] = pares[i];
        espelho->setSql(d.sql, d.params);
        DatabaseComum.attach(*espelho);
        registar(*espelho, d.nome, d.tagFonte);
        registar(*tabela, d.tabela, d.tagTabela);
        const int tag = d.tagFonte;
        m_subscriptions.push_back(espelho->subscribe([this, tag](db::CursorChange change) {
            // Edit state and row data changes leave the mirror on the same row, so the table has
            // nothing to follow.
            if (change != db::CursorChange::Scrolled && change != db::CursorChange::RowSet &&
                change != db::CursorChange::RowsInserted)
                return;
            if (tag == 1091)
                mdsTabAutoTitDataChange();
            else
                MEM_mdsDataChange(tag);
        }));
    }

    m_subscriptions.push_back(tbFirmas.subscribe([this](db::CursorChange change) {
        if (change != db::CursorChange::State)
            dsFirmasDataChange();
    }));
    m_subscriptions.push_back(tbFirCtr.subscribe([this](db::CursorChange change) {
        if (change != db::CursorChange::State)
            dsFirCtrDataChange();
    }));
    // A move alone sets m_diarioPorLer; changed lines set m_diarioMudou too, which makes the
    // totals be read again even for the same document. If rows are inserted and the cursor then
    // moves to one, the first notification sets both flags and returns, and the second makes a
    // single call with true.
    m_subscriptions.push_back(tbPlaMov.subscribe([this](db::CursorChange change) {
        switch (change) {
        case db::CursorChange::Scrolled:
            m_diarioPorLer = true;
            break;
        case db::CursorChange::RowSet:
        case db::CursorChange::RowsInserted:
            m_diarioPorLer = m_diarioMudou = true;
            break;
        case db::CursorChange::RowData:
            // A posted or cancelled edit; typing into the edit buffer
            // changes nothing stored.
            if (tbPlaMov.state() == db::CursorState::Browse)
                m_diarioPorLer = m_diarioMudou = true;
            break;
        // Marks nothing itself, but still reaches the test below, so changes noted earlier are
        // delivered even when this is the last one told.
        case db::CursorChange::State:
            break;
        }
        // Changes told together (rows inserted, then the move to one of
        // them) are read once, at the last of them.
        if (!m_diarioPorLer || tbPlaMov.moreChangesToTell())
            return;
        // Both flags are reset before the handler runs, so a change that arrives while it works is
        // noted afresh and not wiped out afterwards.
        m_diarioPorLer = false;
        dsPlaMovDataChange(std::exchange(m_diarioMudou, false));
    }));
}

// --- editing ------------------------------------------------------------------------

bool TDM::Editar(db::Cursor &table)
{
    return EditarRegisto(table, NomeDoDataSet(table));
}

bool TDM::Gravar(db::Cursor &table)
{
    if (!GravarRegisto(table, NomeDoDataSet(table)))
        return false;
    // A table without a Tag passes 0, for which TabelaDoTag finds nothing, so no mirror is
    // touched.
    MEM_tbAfterChanges(Tag(table));
    return true;
}

bool TDM::Apagar(db::Cursor &table)
{
    if (!ApagarRegisto(table, NomeDoDataSet(table)))
        return false;
    MEM_tbAfterChanges(Tag(table));
    return true;
}

// --- mirrors ------------------------------------------------------------------------

void TDM::MEM_mdsDataChange(int tagFonte)
{
    if (tagFonte == 1091) {
        mdsTabAutoTitDataChange();
        return;
    }
    const DefinicaoEspelho *d = EspelhoPorTagFonte(tagFonte);
    db::QueryCursor *espelho = EspelhoDoTag(tagFonte);
    db::Cursor *tabela = d ? TabelaDoTag(d->tagTabela) : nullptr;
    if (!espelho || !tabela || !espelho->isOpen() || espelho->isEmpty() || !tabela->isOpen())
        return;
    // Moving the table would post or lose an edit in progress.
    if (tabela->state() != db::CursorState::Browse)
        return;

    bool encontrou = false;
    // A mirror keyed by this one column carries the table's row bookmark, so the table jumps
    // straight to the row without an index search.
    if (d->chave == QStringList{QLatin1String(kCampoLinhaAuto)}) {
        encontrou = tabela->gotoBookmark(espelho->asInteger(QLatin1String(kCampoLinhaAuto)));
    } else {
        // findKey gets values without field names, so the fields of d->chave have to come in the
        // order of the table's index.
        QVariantList valores;
        for (const QString &campo : d->chave)
            valores << espelho->asVariant(campo);
        encontrou = tabela->findKey(valores);
    }
    if (!encontrou)
        return;

    // Done after the table has moved, because the Diferente_1 flag is read from its current row
    // while Total comes from the mirror. If the row was not found, the return above leaves the
    // controls as they were.
    if (tagFonte >= 1015 && tagFonte <= 1018) {
        const QString prefixo = prefixoDefinicao(tagFonte);
        emit ControlosDeDefinicao(ControlosParaLinha(tagFonte, espelho->asString(prefixo + QLatin1String("Total")),
                                                     tabela->asBool(prefixo + QLatin1String("Diferente_1")), false,
                                                     false, QString()));
    } else if (tagFonte == 1019) {
        emit ControlosDeDefinicao(ControlosParaLinha(tagFonte, QString(), false,
                                                     espelho->asBool(QStringLiteral("A4_PedeAB")),
                                                     espelho->asBool(QStringLiteral("A4_PedeAA")), QString()));
    } else if (tagFonte == 1020) {
        emit ControlosDeDefinicao(ControlosParaLinha(tagFonte, QString(), false, false, false,
                                                     tabela->asString(QStringLiteral("A3_Quadro"))));
    }
}

void TDM::MEM_tbAfterChanges(int tagTabela)
{
    const DefinicaoEspelho *d = EspelhoPorTagTabela(tagTabela);
    if (!d || !d->segueGravacoes)
        return;
    db::QueryCursor *espelho = EspelhoDoTag(d->tagFonte);
    db::Cursor *tabela = TabelaDoTag(tagTabela);
    // Nothing shows a closed mirror; it is read when it is opened.
    if (!espelho || !tabela || !espelho->isOpen())
        return;

    // The edited row, or after a delete the row the table went to.
    QVariantList chave;
    // Taken before the refresh, so that no movement of the mirror can change which row is looked
    // for. This is the reverse of MEM_mdsDataChange: the bookmark stands in for the line column.
    // An empty table leaves the key empty, and the mirror stays where the refresh puts it.
    if (tabela->isOpen() && !tabela->isEmpty()) {
        for (const QString &campo : d->chave)
            chave << (campo == QLatin1String(kCampoLinhaAuto) ? QVariant(tabela->bookmark())
                                                              : tabela->asVariant(campo));
    }
    // Lasts to the end of the function and so covers both the refresh and the search.
    db::ControlsDisabled parado(espelho);
    espelho->refresh();
    if (!chave.isEmpty())
        espelho->locate(d->chave, chave);
}

void TDM::mdsTabAutoTitDataChange()
{
    if (!mQ_TabAutoTit.isOpen())
        return;
    const bool temGrupo = !mQ_TabAutoTit.isEmpty();
    // With no group left the code is 0: the lines' mirror is still opened, on 0, and the header
    // text is built from empty strings.
    const qint64 codigo = temGrupo ? mQ_TabAutoTit.asInteger(QStringLiteral("AT_Codigo")) : 0;
    const QString descricao = temGrupo ? mQ_TabAutoTit.asString(QStringLiteral("AT_Descricao")) : QString();
    if (temGrupo && tbTabAutoTit.isOpen() && tbTabAutoTit.state() == db::CursorState::Browse)
        tbTabAutoTit.findKey({codigo});

    // The same group read again keeps the line the user stands on; only
    // another group starts its lines from the first.
    const QVariant parametro = mQ_TabAutoDet.params().value(QLatin1String(kParametroCodigoAuto));
    // Lines open for group 12 are only refreshed when the group is 12 again; a move to 15 closes
    // them, sets the parameter and opens them anew. A parameter not yet set would convert to 0 and
    // look equal to the code used for no group, hence the isValid test.
    if (mQ_TabAutoDet.isOpen() && parametro.isValid() && parametro.toLongLong() == codigo) {
        RefreshKeepPosition(mQ_TabAutoDet);
    } else {
        mQ_TabAutoDet.close();
        mQ_TabAutoDet.setParam(QLatin1String(kParametroCodigoAuto), codigo);
        mQ_TabAutoDet.open();
    }
    CabecalhoDetalhesAuto = TextoCabecalhoDetalhesAuto(temGrupo ? QString::number(codigo) : QString(), descricao);
    emit CabecalhoDetalhesAutoMudou(CabecalhoDetalhesAuto);
}

// --- calculated fields and progress ---------------------------------------------------

TotaisDaConta TDM::tbPlaGerCalcFields(const db::CursorBase &chart) const
{
    return TotaisDaLinha(chart, Chart::Geral);
}

namespace
{

int percentagem(qint64 done, qint64 total)
{
    // A total not known yet shows as 0 and avoids a division by zero. Otherwise the result is
    // rounded down and kept within 0 to 100: 1 of 3 gives 33, and 120 of 100 gives 100.
    if (total <= 0)
        return 0;
    return int(std::clamp<qint64>(done * 100 / total, 0, 100));
}

} // namespace

bool TDM::DatabaseComumRepairProgress(qint64 done, qint64 total)
{
    emit ProgressoDeManutencao(BarraDeProgresso::Comum, percentagem(done, total));
    return true;
}

bool TDM::DatabaseComumCompactProgress(qint64 done, qint64 total)
{
    emit ProgressoDeManutencao(BarraDeProgresso::PackComum, percentagem(done, total));
    return true;
}

bool TDM::DatabaseFirmaRepairProgress(qint64 done, qint64 total)
{
    emit ProgressoDeManutencao(BarraDeProgresso::Firma, percentagem(done, total));
    return true;
}

bool TDM::DatabaseFirmaCompactProgress(qint64 done, qint64 total)
{
    // The flag is read at every step, so it must stay set for the whole silent compaction and be
    // cleared afterwards, or the next one would move the other dialog's bar.
    emit ProgressoDeManutencao(CompactarSilencioso ? BarraDeProgresso::AProcessarJob2 : BarraDeProgresso::PackFirma,
                               percentagem(done, total));
    return true;
}
