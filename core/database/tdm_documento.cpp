#include "core/database/tdm.h"

#include "platform/db/transaction.h"

#include <optional>

namespace
{

// One description of a reference row, read by its code; empty when the
// code names nothing (or the file is not open). An empty code names no
// account: most lines have no analytic account or cost centre.
QString descricao(DbConnection &connection, const QString &sql, const QVariant &codigo)
{
    if (!connection.Connected() || (codigo.typeId() == QMetaType::QString && codigo.toString().isEmpty()))
        return QString();
    const QVariant valor = connection.database().scalar(sql, {{QStringLiteral(":Codigo"), codigo}});
    return valor.toString();
}

QString semEspacosAEsquerda(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return text.mid(i);
}

} // namespace

void TDM::dsFirmasDataChange()
{
    if (!tbFirmas.isOpen())
        return;
    const qint64 mes = tbFirmas.isEmpty() ? 0 : tbFirmas.asInteger(QStringLiteral("FirMesCorr"));
    emit PeriodoDaFirma(int(std::max<qint64>(mes, 0)));
    emit FecharQueryStatus();
}

void TDM::dsFirCtrDataChange()
{
    if (!tbFirCtr.isOpen())
        return;
    const qint64 mes = tbFirCtr.isEmpty() ? 0 : tbFirCtr.asInteger(QStringLiteral("FMes"));
    emit PeriodoDaFirma(int(std::max<qint64>(mes, 0)));
    emit FecharQueryStatus();
}

bool TDM::mostraLancamentos() const
{
    return PaginaDeLancamentosVisivel && PaginaDeLancamentosVisivel();
}

void TDM::dsPlaMovDataChange(bool linhasMudaram)
{
    // Lines written in the document read its totals again; its journal's
    // name stays while the line stands in the same journal.
    if (tbPlaMov.isOpen() && mostraLancamentos())
        actualizarDocumento(linhasMudaram, false);
}

const DocumentTotals &TDM::CalcularTotaisDocumento()
{
    return calcularTotaisDocumento(true);
}

const DocumentTotals &TDM::calcularTotaisDocumento(bool nomeDoDiario)
{
    const bool temLinha = tbPlaMov.isOpen() && (!tbPlaMov.isEmpty() || tbPlaMov.state() == db::CursorState::Insert);
    const auto campo = [&](const char *nome) { return temLinha ? tbPlaMov.asInteger(QLatin1String(nome)) : 0; };
    CalcularTotaisDocumento(int(campo("MovMes")), campo("MovNint"));
    m_documento.MovDia = int(campo("MovDia"));
    m_documento.MovMes = int(campo("MovMes"));
    const DiarioLido diario{campo("MovDiario"),
                            DatabaseComum.Connected() ? DatabaseComum.database().openingId() : quint64(0)};
    if (nomeDoDiario || m_diarioLido != diario) {
        m_documento.DescricaoDiario = descricao(
            DatabaseComum, QStringLiteral("SELECT DiaDes FROM Tab_Diarios WHERE DiaCod = :Codigo"), diario.codigo);
        m_diarioLido = diario;
    }
    emit TotaisDocumentoCalculados();
    return m_totais;
}

void TDM::LerDiarioDeNovo()
{
    if (tbPlaMov.isOpen())
        tbPlaMov.refresh();
}

void TDM::LerDiarioSeOutrosEscreveram()
{
    if (tbPlaMov.writtenElsewhere())
        tbPlaMov.refresh();
}

void TDM::ActualizarDocumentoCorrente(bool forcar)
{
    actualizarDocumento(forcar, forcar);
}

void TDM::actualizarDocumento(bool totais, bool nomeDoDiario)
{
    if (!tbPlaMov.isOpen())
        return;
    // The totals and the descriptions read the company's file together.
    std::optional<db::SharedRead> leitura;
    if (DatabaseFirma.Connected())
        leitura.emplace(DatabaseFirma.database());
    const bool temLinha = !tbPlaMov.isEmpty() || tbPlaMov.state() == db::CursorState::Insert;
    const int mes = temLinha ? int(tbPlaMov.asInteger(QStringLiteral("MovMes"))) : 0;
    const qint64 nint = temLinha ? tbPlaMov.asInteger(QStringLiteral("MovNint")) : 0;
    // Rows written or deleted may have changed the totals of the very
    // document the journal stands on.
    const bool outroDocumento = mes != ParMes || nint != ParNint;
    if (!tbPlaMov.controlsDisabled() && (totais || outroDocumento))
        calcularTotaisDocumento(nomeDoDiario || outroDocumento);

    const auto codigo = [&](const char *nome) {
        return temLinha ? QVariant(tbPlaMov.asString(QLatin1String(nome))) : QVariant(QString());
    };
    m_documento.DescricaoGer = semEspacosAEsquerda(descricao(
        DatabaseFirma, QStringLiteral("SELECT PlaDes FROM PLA_GER WHERE PlaCon = :Codigo"), codigo("MovCon")));
    m_documento.DescricaoAna = semEspacosAEsquerda(descricao(
        DatabaseFirma, QStringLiteral("SELECT AnaDes FROM PLA_ANA WHERE AnaCon = :Codigo"), codigo("MovAna")));
    m_documento.DescricaoCus = semEspacosAEsquerda(descricao(
        DatabaseFirma, QStringLiteral("SELECT CusDes FROM PLA_CUS WHERE CusCon = :Codigo"), codigo("MovCus")));
    emit DescricoesDocumentoActualizadas();
}
