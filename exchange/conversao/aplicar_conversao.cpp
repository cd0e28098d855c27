#include "exchange/conversao/aplicar_conversao.h"

#include "core/charts/step_progress.h"
#include "core/helpers/file_copy.h"
#include "core/schema/company_schema.h"
#include "exchange/conversao/linhas_conversao.h"
#include "ledger/balance_engine/rebuild_balances.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/ui/progress.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>

#include <fcntl.h>

namespace
{

QString ErroSemContaSnc(const QString &contaPoc)
{
    return QStringLiteral("<br><b>   Erro:</b> A conta do POC <b>") + contaPoc +
           QStringLiteral("</b> <FONT color=\"clred\">não tem conta do SNC atribuida</FONT>");
}

QString ErroForaDaTabela(const QString &conta)
{
    return QStringLiteral("<br><b>   Erro:</b> A conta do POC <b>") + conta +
           QStringLiteral("</b> <FONT color=\"clred\">não existe na tabela de conversão</FONT>");
}

QString ErroTipos(const LinhaConversao &l, const ContaSnc &snc)
{
    return QStringLiteral("<br><b>   Erro:</b> Conta do POC <b>") + l.PlaConV7 +
           QStringLiteral("</b> Tipo <b><FONT color=\"clred\">") + l.PlaTip +
           QStringLiteral("</FONT></b> => Conta do SNC <b>") + l.PlaCon +
           QStringLiteral("</b> Tipo <b><FONT color=\"clred\">") + snc.tipo + QStringLiteral("</FONT></b>");
}

QString ErroDebaixoDeMovimento(const LinhaConversao &l, const QString &anterior)
{
    return QStringLiteral("<br><b>   Erro:</b> Conta do POC <b>") + l.PlaConV7 +
           QStringLiteral("</b> => Conta do SNC <b>") + l.PlaCon +
           QStringLiteral("</b> <FONT color=\"clred\">a conta de nível anterior <b>") + anterior +
           QStringLiteral("</b> já é de movimento</FONT>");
}

QString Titulo(const char *texto)
{
    return QStringLiteral("<br><B><I>") + QString::fromUtf8(texto) + QStringLiteral(" ... </I></B>");
}

const QString kHr = QStringLiteral("<hr>");

QString Verde(const char *texto)
{
    return QStringLiteral("<b><FONT color=\"clgreen\"> ") + QString::fromUtf8(texto) +
           QStringLiteral("</FONT></b><br>");
}

QString Vermelho(const char *texto)
{
    return QStringLiteral("<br><br><b><FONT color=\"clred\">") + QString::fromUtf8(texto) +
           QStringLiteral("</FONT></b><br>");
}

bool Movimento(const QString &tipo)
{
    return tipo == QLatin1String("M");
}

bool ContaSncAtribuida(const QString &codigo)
{
    return !codigo.isEmpty() && codigo != ContaSncDescartada;
}

// The errors of one run: one count over the whole run, and the entries of
// the step in progress, the first of which is set apart by a blank line.
class ErrosDaConversao
{
public:
    ErrosDaConversao(ui::Progress &notas, int limite) : m_notas(notas), m_limite(limite) {}

    void novoPasso() { m_doPasso = 0; }
    void erro(const QString &entrada)
    {
        if (m_doPasso++ == 0)
            m_notas.note(QStringLiteral("<br>"));
        m_notas.note(entrada);
        ++m_total;
    }
    // True, with the entries that say so, once the count has passed the
    // limit.
    bool excedido()
    {
        if (m_total <= m_limite)
            return false;
        m_notas.note(
            QStringLiteral("<br><br><b><FONT color=\"clred\"> MAIS DE %1 ERROS. Operação abortada.</FONT></b><br>")
                .arg(m_limite));
        m_notas.note(kHr);
        return true;
    }
    void setLimite(int limite) { m_limite = limite; }
    int total() const { return m_total; }

    // The end of a step that was not aborted.
    void fimDoPasso(const char *ok, const char *comErros)
    {
        if (m_doPasso == 0) {
            m_notas.note(Verde(ok));
        } else {
            m_notas.note(Vermelho(comErros));
            m_notas.note(kHr);
        }
    }

private:
    ui::Progress &m_notas;
    int m_limite;
    int m_total = 0;
    int m_doPasso = 0;
};

qint64 Contar(db::Database &firma, const QString &sql)
{
    return firma.scalar(sql).toLongLong();
}

// Step 3, the journal lines: each takes the SNC code of its account; a
// line whose account is not converted, or is dropped ("---"), goes.
// False when aborted.
bool ActualizarMovimentos(db::Database &firma, const QHash<QString, LinhaConversao> &tabela, ErrosDaConversao &erros,
                          ui::Progress &notas, ui::Progress *barra)
{
    StepProgress passos(barra, Contar(firma, QStringLiteral("SELECT COUNT(*) FROM PLA_MOV")));
    db::Statement linhas(firma, QStringLiteral("SELECT rowid, MovCon, MovConvertedV7 FROM PLA_MOV ORDER BY rowid"));
    db::Statement marcar(firma, QStringLiteral("UPDATE PLA_MOV SET MovConvertedV7 = 1 WHERE rowid = :id"));
    db::Statement mudar(firma, QStringLiteral("UPDATE PLA_MOV SET MovCon = :c, MovConvertedV7 = 1 WHERE rowid = :id"));
    db::Statement apagar(firma, QStringLiteral("DELETE FROM PLA_MOV WHERE rowid = :id"));
    QMap<QString, int> apagadas; // POC code -> lines deleted
    while (linhas.step()) {
        const qint64 id = linhas.asInteger(0);
        const QString conta = linhas.asString(1);
        if (conta.isEmpty() || linhas.asBool(2)) {
            marcar.reset();
            marcar.bind("id", id).exec();
        } else if (const auto it = tabela.constFind(conta); it == tabela.constEnd()) {
            erros.erro(ErroForaDaTabela(conta));
            marcar.reset();
            marcar.bind("id", id).exec();
        } else if (it->PlaImportar && it->PlaCon != ContaSncDescartada) {
            if (it->PlaCon.isEmpty()) {
                erros.erro(ErroSemContaSnc(it->PlaConV7));
                marcar.reset();
                marcar.bind("id", id).exec();
            } else {
                mudar.reset();
                mudar.bind("c", it->PlaCon).bind("id", id).exec();
            }
        } else {
            apagar.reset();
            apagar.bind("id", id).exec();
            ++apagadas[conta];
        }
        passos.advance();
        if (erros.excedido())
            return false;
    }
    passos.finish();
    // Deleting journal lines is never silent: the user reads which
    // accounts lost how many, and can still cancel the conversion.
    for (auto it = apagadas.cbegin(); it != apagadas.cend(); ++it) {
        const bool descartada = tabela.value(it.key()).PlaCon == ContaSncDescartada;
        notas.note(
            QStringLiteral("<br><b>   Nota:</b> Conta do POC <b>%1</b>: %2 %3 (%4)")
                .arg(it.key(), QString::number(it.value()),
                     it.value() == 1 ? QStringLiteral("movimento apagado") : QStringLiteral("movimentos apagados"),
                     descartada ? QStringLiteral("a conta está marcada \"---\"")
                                : QStringLiteral("a conta não é importada")));
    }
    return true;
}

// Step 3, the general chart: the SNC accounts that the table names and
// the chart lacks are opened with the POC account's type.
void ActualizarPlanoGeral(db::Database &firma, const QList<LinhaConversao> &linhas, ui::Progress *barra)
{
    ChartSnc chart(firma);
    StepProgress passos(barra, linhas.size());
    for (const LinhaConversao &l : linhas) {
        if (l.PlaImportar && ContaSncAtribuida(l.PlaCon) && !chart.conta(l.PlaCon))
            chart.inserir(l.PlaCon, l.PlaTip, l.PlaDes, l.PlaContrib ? QString::number(l.PlaContrib) : QString());
        passos.advance();
    }
    passos.finish();
}

// Step 3, the analytic chart: each account's general account takes its
// SNC code. False when aborted.
bool ActualizarPlanoAnalitico(db::Database &firma, const QHash<QString, LinhaConversao> &tabela,
                              ErrosDaConversao &erros, ui::Progress *barra)
{
    StepProgress passos(barra,
                        Contar(firma, QStringLiteral("SELECT COUNT(*) FROM PLA_ANA WHERE COALESCE(AnaGer, '') <> ''")));
    db::Statement contas(
        firma, QStringLiteral("SELECT rowid, AnaGer FROM PLA_ANA WHERE COALESCE(AnaGer, '') <> '' ORDER BY rowid"));
    db::Statement mudar(firma, QStringLiteral("UPDATE PLA_ANA SET AnaGer = :c WHERE rowid = :id"));
    while (contas.step()) {
        const QString geral = contas.asString(1);
        const auto it = tabela.constFind(geral);
        if (it == tabela.constEnd()) {
            erros.erro(ErroForaDaTabela(geral));
        } else if (it->PlaImportar) {
            if (!ContaSncAtribuida(it->PlaCon)) {
                erros.erro(ErroSemContaSnc(it->PlaConV7));
            } else {
                mudar.reset();
                mudar.bind("c", it->PlaCon).bind("id", contas.asInteger(0)).exec();
            }
        }
        passos.advance();
        if (erros.excedido())
            return false;
    }
    passos.finish();
    return true;
}

// Step 4: the balances of the three charts rebuilt from the converted
// journal, in account order. False when aborted.
bool Reintegrar(db::Database &firma, const OpcoesConversao &opcoes, int limiteIntermedias, ui::Progress &notas,
                ErrosDaConversao &erros, const ProgressosConversao &p)
{
    if (!opcoes.importarMovAna)
        firma.exec(QStringLiteral("UPDATE PLA_MOV SET MovAna = '' WHERE COALESCE(MovAna, '') <> ''"));
    if (!opcoes.importarMovCus)
        firma.exec(QStringLiteral("UPDATE PLA_MOV SET MovCus = '' WHERE COALESCE(MovCus, '') <> ''"));
    notas.note(QStringLiteral("<br><B><I>A integrar os movimentos nos planos de contas ... </I></B>"));
    erros.novoPasso();
    erros.setLimite(kMaximoErrosReintegracaoConversao);
    // An account opened on the way is expected here (the SNC chart lacks
    // what the POC chart had); only a line that could not be posted is an
    // error.
    const auto eventos = [&](qint64, const PostingResult &resultado) {
        if (!resultado.hasFailure())
            return true;
        erros.erro(QStringLiteral("<br><b>   Erro:</b> Conta ") + resultado.refusalText());
        return !erros.excedido();
    };
    return FastRebuildBalancesInOrder(firma, AccountOrder, limiteIntermedias, eventos, p.limparAcu, p.reintegrar);
}

bool MesmoConteudo(const QString &a, const QString &b)
{
    // Read by the program's rule for shared folders: a file behind a link
    // that another user planted is not read, and is not the same.
    files::UniqueFd ficheiroA, ficheiroB;
    try {
        ficheiroA = files::openFile(a, O_RDONLY);
        ficheiroB = files::openFile(b, O_RDONLY);
    } catch (const files::Error &) {
        return false;
    }
    QFile fa, fb;
    if (!fa.open(ficheiroA.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) ||
        !fb.open(ficheiroB.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || fa.size() != fb.size())
        return false;
    while (!fa.atEnd())
        if (fa.read(1 << 20) != fb.read(1 << 20))
            return false;
    return true;
}

// The ".bak" copy a run would overwrite may be the only way back to the
// books as imported (a run applied and then neither concluded nor
// cancelled): unless it holds what the file holds now, it is kept under
// the name of the day it was made.
void GuardarCopiaAnterior(const QString &ficheiroFirma)
{
    const QString copia = FicheiroCopiaConversao(ficheiroFirma);
    if (!QFile::exists(copia) || MesmoConteudo(copia, ficheiroFirma))
        return;
    const QFileInfo info(ficheiroFirma);
    const QString base =
        info.dir().filePath(info.completeBaseName() + QLatin1Char('-') +
                            QFileInfo(copia).lastModified().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    QString guardada = base + QStringLiteral(".bak");
    for (int i = 2; QFile::exists(guardada); ++i)
        guardada = base + QStringLiteral("-%1.bak").arg(i);
    const QString falhou = QStringLiteral("Não foi possível guardar a cópia anterior \"%1\" como \"%2\".")
                               .arg(QDir::toNativeSeparators(copia), QDir::toNativeSeparators(guardada));
    // Renamed inside the company's folder, reached by the program's rule.
    try {
        const files::PlaceOf lugar = files::placeOf(copia);
        if (!lugar.folder.renameUnlessTaken(lugar.name, QFileInfo(guardada).fileName()))
            throw FileCopyError(falhou.toStdString());
    } catch (const files::Error &e) {
        throw FileCopyError((falhou + QStringLiteral("\r\n") + e.message()).toStdString());
    }
}

void Zerar(ui::Progress *barra)
{
    if (barra)
        barra->setPosition(0);
}

} // namespace

ResultadoVerificacaoConversao VerificarTabelaConversao(db::Database &firma, ui::Progress &notas, ui::Progress *barra)
{
    ResultadoVerificacaoConversao r;
    notas.note(QStringLiteral("<B><I>A verificar estrutura da tabela de conversão ... </I></B>"));
    const QList<LinhaConversao> linhas = LerLinhasConversao(firma);
    const ChartSnc chart(firma);
    // The accounts the run will open, with the type of the first row that
    // names each (the order the run opens them in).
    QHash<QString, QString> novas;
    for (const LinhaConversao &l : linhas)
        if (l.PlaImportar && ContaSncAtribuida(l.PlaCon) && !chart.conta(l.PlaCon) && !novas.contains(l.PlaCon))
            novas.insert(l.PlaCon, l.PlaTip);
    const auto tipoFinal = [&](const QString &codigo) -> std::optional<QString> {
        if (const auto snc = chart.conta(codigo))
            return snc->tipo;
        if (const auto it = novas.constFind(codigo); it != novas.constEnd())
            return *it;
        return std::nullopt;
    };
    ErrosDaConversao erros(notas, kMaximoErrosConversao);
    StepProgress passos(barra, linhas.size());
    for (const LinhaConversao &l : linhas) {
        if (l.PlaImportar) {
            if (l.PlaCon.isEmpty()) {
                erros.erro(ErroSemContaSnc(l.PlaConV7));
            } else if (const auto snc = chart.conta(l.PlaCon); snc && Movimento(snc->tipo) != Movimento(l.PlaTip)) {
                erros.erro(ErroTipos(l, *snc));
            } else if (!snc && novas.contains(l.PlaCon)) {
                // An account opened under a movement account would take
                // amounts that never reach the account above it.
                for (qsizetype n = l.PlaCon.size() - 1; n > 0; --n) {
                    const QString anterior = l.PlaCon.left(n);
                    if (const auto tipo = tipoFinal(anterior)) {
                        if (Movimento(*tipo))
                            erros.erro(ErroDebaixoDeMovimento(l, anterior));
                        break;
                    }
                }
            }
        }
        passos.advance();
        if (erros.excedido()) {
            r.erros = erros.total();
            r.abortada = true;
            return r;
        }
    }
    passos.finish();
    r.erros = erros.total();
    if (r.ok()) {
        notas.note(Verde("Tabela OK !"));
    } else {
        notas.note(Vermelho("Verificação concluída com erros"));
        notas.note(kHr);
    }
    return r;
}

QString FicheiroCopiaConversao(const QString &ficheiroFirma)
{
    const QFileInfo info(ficheiroFirma);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".bak"));
}

ResultadoConversao AplicarConversao(const QString &ficheiroFirma, const OpcoesConversao &opcoes, int limiteIntermedias,
                                    ui::Progress &notas, const ProgressosConversao &p)
{
    ResultadoConversao r;
    db::Database firma;
    firma.open(ficheiroFirma, db::OpenMode::Exclusive);
    firma.registerSchema(companyTables());
    {
        QList<int> periodos;
        db::Statement s(firma, QStringLiteral("SELECT DISTINCT MovMes FROM PLA_MOV ORDER BY MovMes"));
        while (s.step())
            periodos << int(s.asInteger(0));
        RecusarPeriodosBloqueados(opcoes.bloqueios, opcoes.ano, periodos);
    }

    // Step 2. The file is held, and idle between transactions, so its
    // bytes are the whole of it.
    GuardarCopiaAnterior(ficheiroFirma);
    ui::NoProgress semBarra;
    CopiarFicheiroComProgresso(ficheiroFirma, FicheiroCopiaConversao(ficheiroFirma), p.copia ? *p.copia : semBarra,
                               false);
    r.copia = true;

    ErrosDaConversao erros(notas, kMaximoErrosConversao);
    try {
        db::Transaction transaccao(firma);
        const QList<LinhaConversao> linhas = LerLinhasConversao(firma);
        QHash<QString, LinhaConversao> tabela;
        for (const LinhaConversao &l : linhas)
            tabela.insert(l.PlaConV7, l);

        bool completa = false;
        notas.note(Titulo("A actualizar o ficheiro de movimentos"));
        if (ActualizarMovimentos(firma, tabela, erros, notas, p.movimentos)) {
            r.movimentos = true;
            erros.fimDoPasso("Actualização OK !", "Actualização concluída com erros");

            notas.note(Titulo("A actualizar o plano de contas geral"));
            erros.novoPasso();
            ActualizarPlanoGeral(firma, linhas, p.planoGer);
            r.planoGer = true;
            erros.fimDoPasso("Actualização OK !", "Actualização concluída com erros");

            notas.note(Titulo("A actualizar o plano de contas analítico"));
            erros.novoPasso();
            if (ActualizarPlanoAnalitico(firma, tabela, erros, p.planoAna)) {
                r.planoAna = true;
                erros.fimDoPasso("Actualização OK !", "Actualização concluída com erros");

                notas.note(Titulo("A limpar os acumulados dos planos de contas"));
                notas.note(Verde("OK !"));
                r.limparAcu = true;
                if (Reintegrar(firma, opcoes, limiteIntermedias, notas, erros, p)) {
                    r.reintegrar = true;
                    erros.fimDoPasso("Integração OK !", "Integração concluída com erros");
                    completa = true;
                }
            }
        }
        if (completa) {
            transaccao.commit();
            r.aplicada = true;
        }
    } catch (const db::Error &e) {
        r.erroBaseDados = e.message();
        notas.note(QStringLiteral("<br><b>   Erro:</b> ") + e.message().toHtmlEscaped());
    }
    r.erros = erros.total();
    firma.close();
    if (r.aplicada)
        return r;

    // Nothing of the run was committed; the file goes back to its copy all
    // the same, as the user is told.
    if (p.aoAbortar)
        p.aoAbortar();
    for (ui::Progress *barra : {p.movimentos, p.planoGer, p.planoAna, p.limparAcu, p.reintegrar})
        Zerar(barra);
    r.movimentos = r.planoGer = r.planoAna = r.limparAcu = r.reintegrar = false;
    try {
        AnularConversao(ficheiroFirma, p.copia);
    } catch (const std::exception &) {
        // The rollback has already left the file as it was; only the copy
        // back could not be made (another program opened the file since).
        notas.note(QStringLiteral("<br><b>   Nota:</b> o ficheiro ficou como estava antes da conversão."));
    }
    Zerar(p.copia);
    r.copia = false;
    return r;
}

void AnularConversao(const QString &ficheiroFirma, ui::Progress *copia)
{
    // Held while the copy replaces the file, so that no program opens it
    // half way.
    const db::PresenceLock presenca = db::PresenceLock::acquire(ficheiroFirma, db::OpenMode::Exclusive);
    ui::NoProgress semBarra;
    CopiarFicheiroComProgresso(FicheiroCopiaConversao(ficheiroFirma), ficheiroFirma, copia ? *copia : semBarra, true);
}

bool ConcluirConversao(db::Database &comum, int firma, int ano)
{
    return comum.exec(QStringLiteral("UPDATE FirmasControl SET FConvertida = 1 WHERE FNumero = :f AND FAno = :a"),
                      {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}}) > 0;
}

std::optional<QString> PerguntaSegundaConversao(db::Database &comum, int firma, int ano, db::Database &ficheiroFirma)
{
    const bool convertido =
        comum
            .scalar(QStringLiteral(
                        "SELECT COALESCE(MAX(FConvertida), 0) FROM FirmasControl WHERE FNumero = :f AND FAno = :a"),
                    {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}})
            .toBool();
    if (!convertido)
        return std::nullopt;
    const qint64 linhas =
        Contar(ficheiroFirma, QStringLiteral("SELECT COUNT(*) FROM PLA_MOV WHERE COALESCE(MovCon, '') <> '' "
                                             "AND COALESCE(MovConvertedV7, 0) = 0"));
    return QStringLiteral("Este ano já foi convertido para o SNC.\r\n\r\n"
                          "Uma nova conversão trataria como contas do POC %1 (os lançados depois da primeira "
                          "conversão incluídos), que seriam alterados ou apagados.\r\n\r\n"
                          "Deseja mesmo converter outra vez?")
        .arg(linhas == 1 ? QStringLiteral("1 movimento ainda não convertido")
                         : QStringLiteral("%1 movimentos ainda não convertidos").arg(linhas));
}
