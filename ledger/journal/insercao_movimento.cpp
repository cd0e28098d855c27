#include "ledger/journal/insercao_movimento.h"

#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace
{

const QString kInsercao = QStringLiteral(
    "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, "
    "MovDeb, MovValor, MovTipo, MovErro, MovDataLan, MovSysDate) VALUES (:MovCon, :MovAna, :MovCus, :MovMes, "
    ":MovDia, :MovDiario, :MovNint, :MovDes, :MovDesCod, :MovDeb, :MovValor, :MovTipo, 0, :MovDataLan, '')");

} // namespace

QString CortadoAoCampoMovimento(const char *campo, const QString &texto)
{
    static const db::TableDef *movimentos = findTable(companyTables(), QStringLiteral("PLA_MOV"));
    const db::FieldDef *f = movimentos ? movimentos->field(QLatin1String(campo)) : nullptr;
    return f ? db::cutToWidth(*f, texto) : texto;
}

LinhaLancamento LinhaComoGravada(const LinhaLancamento &linha)
{
    LinhaLancamento gravada = linha;
    gravada.MovCon = CortadoAoCampoMovimento("MovCon", linha.MovCon);
    gravada.MovAna = CortadoAoCampoMovimento("MovAna", linha.MovAna);
    gravada.MovCus = CortadoAoCampoMovimento("MovCus", linha.MovCus);
    gravada.MovDes = CortadoAoCampoMovimento("MovDes", linha.MovDes);
    return gravada;
}

InsercaoMovimento::InsercaoMovimento(db::Database &firma) : m_firma(firma)
{
}

InsercaoMovimento::~InsercaoMovimento() = default;

qint64 InsercaoMovimento::Inserir(const LinhaLancamento &linha)
{
    if (!m_insercao)
        m_insercao = std::make_unique<db::Statement>(m_firma, kInsercao);
    const LinhaLancamento l = LinhaComoGravada(linha);
    db::Statement &s = *m_insercao;
    s.bind(":MovCon", l.MovCon);
    s.bind(":MovAna", l.MovAna);
    s.bind(":MovCus", l.MovCus);
    s.bind(":MovMes", l.MovMes);
    s.bind(":MovDia", l.MovDia);
    s.bind(":MovDiario", l.MovDiario);
    s.bind(":MovNint", l.MovNint);
    s.bind(":MovDes", l.MovDes);
    s.bind(":MovDesCod", l.MovDesCod);
    s.bind(":MovDeb", l.MovDeb());
    s.bind(":MovValor", l.MovValor);
    s.bind(":MovTipo", l.MovTipo());
    s.bind(":MovDataLan", l.MovDataLan);
    s.exec();
    return m_firma.lastInsertId();
}
