#include "exchange/predecessor/reimportacao_movimentos_poc.h"

#include "core/companies/abertura_firma.h"
#include "core/schema/company_schema.h"
#include "exchange/predecessor/tabelas_poc.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

#include <QFileInfo>

namespace
{

// The movement re-import has one bar.
class BarraUnica final : public ProgressoTabelasPoc
{
public:
    explicit BarraUnica(ui::Progress &barra) : m_barra(barra) {}
    void Inicio(int, int total) override { m_barra.setRange(0, total); }
    void Passo(int, int contagem) override { m_barra.setPosition(contagem); }
    void Fim(int, int, int) override {}
    void ProcessarEventos() override { m_barra.processEvents(); }

private:
    ui::Progress &m_barra;
};

} // namespace

QString FicheiroMovimentosPoc(const QString &pastaUser, int firma, int ano)
{
    return PastaAnoAntigo(pastaUser, firma, ano) + QLatin1String(MovimentosPoc::Nome);
}

ResultadoImportacaoPoc ReimportarMovimentosPoc(db::Database &firma, const QString &ficheiro, ui::Progress &barra,
                                               db::Database &comum, int numero, int ano)
{
    const QFileInfo info(ficheiro);
    const MovimentosPoc tabela(info.absolutePath());
    firma.registerSchema(companyTables());
    BarraUnica progresso(barra);
    ResultadoImportacaoPoc r;
    db::Transaction transaccao(firma);
    firma.emptyTable(QStringLiteral("PLA_MOV"));
    PassosTabelaPoc passos(progresso, TabMovimentos, tabela.registos());
    barra.processEvents();
    CopiarMovimentosPoc(tabela, firma, passos, r.erros);
    // The mark goes with the journal. Should the journal's commit fail after
    // the mark's, the conversion is only asked for again, and it passes over
    // lines already converted; the other way round would leave POC codes in
    // a year marked converted.
    db::Transaction marca(comum);
    comum.exec(QStringLiteral("UPDATE FirmasControl SET FConvertida = 0 WHERE FNumero = :f AND FAno = :a"),
               {{QStringLiteral("f"), numero}, {QStringLiteral("a"), ano}});
    marca.commit();
    transaccao.commit();
    barra.setPosition(tabela.registos());
    r.lidos[TabMovimentos] = passos.contagem();
    r.errados[TabMovimentos] = passos.erros();
    return r;
}

QString TextoErrosReimportacao(const ResultadoImportacaoPoc &r)
{
    QString texto = QStringLiteral("Ocorreram %1 durante a importação de movimentos").arg(r.totalErrados());
    // The records left out, so that they can be found in the old program.
    if (!r.erros.isEmpty())
        texto += QStringLiteral("\r\n\r\n") + r.listaErros();
    return texto;
}
