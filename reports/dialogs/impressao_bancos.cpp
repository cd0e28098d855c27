#include "reports/dialogs/impressao_bancos.h"

#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"
#include "reports/runner/cursor_data_set.h"
#include "reports/runner/report_files.h"
#include "reports/runner/report_runner.h"

namespace
{

const QString kDados = QStringLiteral("frxBancoDetalhe");

// The lines leave the report's data sets on every way out: the cursor
// they read belongs to the frame.
struct DadosDoBanco {
    explicit DadosDoBanco(db::Cursor &linhas)
    {
        // Amounts and dates as the journal declares them, whatever the
        // connection knows of its file.
        const db::TableDef *mov = findTable(companyTables(), QStringLiteral("PLA_MOV"));
        frxReport1().setDataSet(kDados, std::make_shared<CursorDataSet>(linhas, CamposDoTipo(mov, db::FieldType::Money),
                                                                        CamposDoTipo(mov, db::FieldType::Date)));
    }
    ~DadosDoBanco() { frxReport1().removeDataSet(kDados); }
    DadosDoBanco(const DadosDoBanco &) = delete;
    DadosDoBanco &operator=(const DadosDoBanco &) = delete;
};

} // namespace

void ImprimirBancosDetalhe(const ContextoMapa &contexto, const ImpressaoBanco &impressao)
{
    if (!impressao.linhas)
        return;
    DadosDoBanco dados(*impressao.linhas);
    NomeMapa = QStringLiteral("BancosDetalhe");
    // A layout that cannot be loaded shows nothing; the runner tells why.
    if (!PrepareReport(contexto, FicheiroMapa(NomeMapa), false, true))
        return;
    DefinirCategoria(QStringLiteral(" Opções deste mapa"));
    DefinirVariavelTexto(QStringLiteral("Numero da Conta"), impressao.conta);
    DefinirVariavelTexto(QStringLiteral("Descritivo da Conta"), impressao.descricao);
    DefinirVariavelTexto(QStringLiteral("Valor Lançado"), impressao.valorLancado);
    DefinirVariavelTexto(QStringLiteral("Valor Conciliado"), impressao.valorConciliado);
    ShowReport(contexto, false);
}
