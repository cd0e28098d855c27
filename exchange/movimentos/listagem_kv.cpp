#include "exchange/movimentos/listagem_kv.h"

#include "exchange/movimentos/erro_importacao.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "exchange/movimentos/gravador_movimentos.h"
#include "exchange/movimentos/linhas_texto.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

namespace
{

constexpr int kLinhasCabecalho = 3;

} // namespace

bool NumeroInternoExiste(db::Database &firma, int mes, qint64 numero)
{
    return firma
        .scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM PLA_MOV WHERE MovMes = :mes AND MovNint = :nint)"),
                {{QStringLiteral("mes"), mes}, {QStringLiteral("nint"), numero}})
        .toBool();
}

ResultadoImportacaoKV ImportarListagemKV(db::Database &firma, const QString &caminho, const OpcoesImportacaoKV &o,
                                         ui::Progress &notas)
{
    LinhasTexto ficheiro(caminho);
    notas.note(InicioImportacaoMov);
    notas.setRange(0, ficheiro.tamanho());

    db::Transaction transaccao(firma);
    GravadorMovimentos gravador(firma, o.limiteIntermedias, notas, o.bloqueios);
    ResultadoImportacaoKV r;
    qint64 numeroInterno = o.primeiroNumero;
    gravador.ImportarLinhas(ficheiro, caminho, [&](const QByteArray &bytes, qint64 numero) {
        // A blank line (the end of a printed page) is no journal line.
        if (numero <= kLinhasCabecalho || bytes.trimmed().isEmpty())
            return;
        const LinhaListagemKV l = LerLinhaListagemKV(bytes, numero, o.ano, o.mes);
        if (l.conta.startsWith(QLatin1Char('9'))) {
            ++r.ignoradas;
            return;
        }
        LinhaFicheiroMov m;
        m.MovCon = l.conta;
        m.MovMes = o.mes;
        m.MovDia = l.dia;
        m.MovDiario = o.diario;
        m.MovNint = numeroInterno;
        m.MovDes = l.descricao;
        m.MovDeb = l.debito > Money();
        m.MovValor = m.MovDeb ? l.debito : l.credito;
        m.MovTipo = QStringLiteral("I");
        m.MovDataLan = o.dataTrabalho;
        gravador.Inserir(m, QStringLiteral("* ") + l.referencia);
        if (l.fimDocumento)
            ++numeroInterno;
    });
    transaccao.commit();
    gravador.Concluir(r.ignoradas > 0
                          ? QStringLiteral(" * * * IGNORADAS %1 LINHAS DE MOVIMENTOS (Contas 9) * * *").arg(r.ignoradas)
                          : QString());
    notas.setPosition(ficheiro.tamanho());
    r.importadas = gravador.importadas();
    return r;
}
