#include "exchange/movimentos/movimentos_mov.h"

#include "exchange/ficheiro_saida.h"
#include "exchange/fraccoes_centimo.h"
#include "exchange/instantaneo_dos_livros.h"
#include "exchange/movimentos/erro_importacao.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "exchange/movimentos/gravador_movimentos.h"
#include "exchange/movimentos/linhas_texto.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/ui/progress.h"

namespace
{

const QString kSeleccao = QStringLiteral(
    "SELECT MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, MovValor, "
    "MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7 FROM PLA_MOV WHERE MovMes BETWEEN :mesIni AND :mesFim "
    "AND MovMes * 100 + MovDia BETWEEN :chaveIni AND :chaveFim ORDER BY MovMes, rowid");

const QString kDuplicados = QStringLiteral(
    "SELECT COALESCE(MovCon, ''), COALESCE(MovAna, ''), COALESCE(MovCus, ''), MovDia, MovDiario, MovDeb, MovValor "
    "FROM PLA_MOV WHERE MovMes = :mes AND MovNint = :nint ORDER BY rowid");

} // namespace

ResultadoExportacaoMov ExportarMovimentos(db::Database &firma, const QString &caminho, const IntervaloMov &i,
                                          ui::Progress *progresso)
{
    ui::NoProgress nenhum;
    ui::Progress &p = progresso ? *progresso : nenhum;
    // Read from a copy: reading the file itself for the whole export would
    // keep the other workstations' writes out that long.
    InstantaneoDosLivros instantaneo(firma);
    db::Database &livros = instantaneo.database();
    RecusarFraccoesDeCentimo(livros);
    db::Statement s(livros, kSeleccao);
    s.bind(":mesIni", i.mesIni);
    s.bind(":mesFim", i.mesFim);
    s.bind(":chaveIni", i.mesIni * 100 + i.diaIni);
    s.bind(":chaveFim", i.mesFim * 100 + i.diaFim);
    p.setRange(0, livros.scalar(QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")).toLongLong());

    FicheiroSaida ficheiro(caminho);
    ResultadoExportacaoMov r;
    while (s.step()) {
        LinhaFicheiroMov l;
        l.MovCon = s.asString(0);
        l.MovAna = s.asString(1);
        l.MovCus = s.asString(2);
        l.MovMes = int(s.asInteger(3));
        l.MovDia = int(s.asInteger(4));
        l.MovDiario = int(s.asInteger(5));
        l.MovNint = s.asInteger(6);
        l.MovDes = s.asString(7);
        l.MovDesCod = int(s.asInteger(8));
        l.MovDeb = s.asBool(9);
        l.MovValor = s.asMoney(10);
        l.MovTipo = s.asString(11);
        l.MovErro = s.asBool(12);
        l.MovDataLan = s.asDate(13);
        l.MovSysDate = s.asString(14);
        l.MovConvertedV7 = s.asBool(15);
        r.substituidos += EscreverLinhaMov(ficheiro.Buffer(), l);
        ficheiro.Despejar();
        if (++r.linhas % 1024 == 0) {
            p.setPosition(r.linhas);
            p.processEvents();
        }
    }
    ficheiro.Concluir();
    p.setPosition(r.linhas);
    return r;
}

ResultadoImportacaoMov ImportarMovimentos(db::Database &firma, const QString &caminho, const OpcoesImportacaoMov &o,
                                          ui::Progress &notas)
{
    LinhasTexto ficheiro(caminho);
    notas.note(InicioImportacaoMov);
    notas.setRange(0, ficheiro.tamanho());

    db::Transaction transaccao(firma);
    GravadorMovimentos gravador(firma, o.limiteIntermedias, notas, o.bloqueios);
    db::Statement duplicados(firma, kDuplicados);
    ResultadoImportacaoMov r;
    gravador.ImportarLinhas(ficheiro, caminho, [&](const QByteArray &bytes, qint64 numero) {
        const LinhaFicheiroMov l = LerLinhaMov(bytes, numero, o.ano);
        // Lines of the months only: the opening, adjustment and closing
        // periods are written again whatever is stored.
        bool duplicada = false;
        if (!o.incluirDuplicados && l.MovMes >= 1 && l.MovMes <= 12) {
            duplicados.bind(":mes", l.MovMes);
            duplicados.bind(":nint", l.MovNint);
            while (duplicados.step()) {
                if (duplicados.asString(0) == l.MovCon && duplicados.asString(1) == l.MovAna &&
                    duplicados.asString(2) == l.MovCus && duplicados.asInteger(3) == l.MovDia &&
                    duplicados.asInteger(4) == l.MovDiario && duplicados.asBool(5) == l.MovDeb &&
                    duplicados.asMoney(6).rounded(2) == l.MovValor.rounded(2)) {
                    duplicada = true;
                    ++r.ignoradas;
                    notas.note(QStringLiteral(" * IGNORADO Nº %1 Conta %2 = %3 €")
                                   .arg(l.MovNint)
                                   .arg(l.MovCon.leftJustified(15, QLatin1Char(' ')), l.MovValor.toString(2, false)));
                }
            }
            duplicados.reset();
        }
        if (!duplicada)
            gravador.Inserir(l, AutoOpenedDescription);
    });
    transaccao.commit();
    gravador.Concluir(r.ignoradas > 0
                          ? QStringLiteral(" * * * IGNORADAS %1 LINHAS DE MOVIMENTOS * * *").arg(r.ignoradas)
                          : QString());
    notas.setPosition(ficheiro.tamanho());
    r.importadas = gravador.importadas();
    return r;
}
