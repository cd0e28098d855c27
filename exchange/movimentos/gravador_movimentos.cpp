#include "exchange/movimentos/gravador_movimentos.h"

#include "core/schema/company_schema.h"
#include "core/schema/schema_tables.h"
#include "exchange/movimentos/erro_importacao.h"
#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/db/statement.h"
#include "platform/ui/progress.h"

#include <QStringList>

#include <iterator>

namespace
{

const QString kInsercao = QStringLiteral(
    "INSERT INTO PLA_MOV (MovCon, MovAna, MovCus, MovMes, MovDia, MovDiario, MovNint, MovDes, MovDesCod, MovDeb, "
    "MovValor, MovTipo, MovErro, MovDataLan, MovSysDate, MovConvertedV7) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?)");

// Text longer than its column is cut to the declared width, as every
// other write of the journal does.
QString cortado(const char *campo, const QString &texto)
{
    static const db::TableDef *movimentos = findTable(companyTables(), QStringLiteral("PLA_MOV"));
    const db::FieldDef *f = movimentos ? movimentos->field(QLatin1String(campo)) : nullptr;
    return f ? db::cutToWidth(*f, texto) : texto;
}

// What the summary says of each kind of event, in the order of the kinds.
const char *const kResumoEventos[] = {
    "Contas abertas automaticamente: %1",
    "Contas de razão abertas automaticamente: %1",
    "Contas inexistentes (valor não lançado nesse plano): %1",
    "Contas que não são de movimento (valor não lançado nesse plano): %1",
    "Períodos inválidos (linha não lançada): %1",
    "Saldos que ultrapassariam o valor máximo (linha não lançada): %1",
};
static_assert(std::size(kResumoEventos) == PostingEventKinds);

} // namespace

QString SaldoForaDoLimite::razao() const
{
    return MoneyOverflow::text() + QStringLiteral(" (") + m_evento + QLatin1Char(')');
}

GravadorMovimentos::GravadorMovimentos(db::Database &firma, int rollUpLimit, ui::Progress &notas,
                                       const BloqueiosAno &bloqueios)
    : m_firma(firma), m_notas(notas), m_motor(firma, rollUpLimit), m_bloqueios(bloqueios)
{
}

GravadorMovimentos::~GravadorMovimentos() = default;

void GravadorMovimentos::Inserir(const LinhaFicheiroMov &l, const QString &descricaoAbertas)
{
    // The same check as deleting and renumbering documents make.
    if (PeriodoBloqueado(m_bloqueios, l.MovMes)) {
        m_periodosBloqueados.insert(l.MovMes);
        return;
    }
    if (!m_insercao)
        m_insercao = std::make_unique<db::Statement>(m_firma, kInsercao);
    db::Statement &s = *m_insercao;
    JournalLine motor{cortado("MovCon", l.MovCon),
                      cortado("MovAna", l.MovAna),
                      cortado("MovCus", l.MovCus),
                      l.MovMes,
                      l.MovDeb,
                      l.MovValor};
    s.bind(1, motor.MovCon);
    s.bind(2, motor.MovAna);
    s.bind(3, motor.MovCus);
    s.bind(4, l.MovMes);
    s.bind(5, l.MovDia);
    s.bind(6, l.MovDiario);
    s.bind(7, l.MovNint);
    s.bind(8, cortado("MovDes", l.MovDes));
    s.bind(9, l.MovDesCod);
    s.bind(10, l.MovDeb);
    s.bind(11, l.MovValor);
    s.bind(12, cortado("MovTipo", l.MovTipo));
    s.bind(13, l.MovErro);
    s.bind(14, l.MovDataLan);
    s.bind(15, cortado("MovSysDate", l.MovSysDate));
    s.bind(16, l.MovConvertedV7);
    s.exec();
    ++m_importadas;

    // Every event is noted and counted, so that an account that was not
    // posted is never hidden behind one that was opened.
    const PostingResult r = m_motor.IntegrarMovimento(motor, false, true, true, descricaoAbertas);
    for (const PostingEvent &e : r.events) {
        if (e.kind == PostingEventKind::Overflow)
            throw SaldoForaDoLimite(e);
        ++m_eventos.at(size_t(e.kind));
        m_notas.note(QStringLiteral(" - Nº %1 Conta %2").arg(l.MovNint).arg(e.text()));
    }
}

void GravadorMovimentos::ExigirPeriodosLivres() const
{
    if (m_periodosBloqueados.empty())
        return;
    QStringList periodos;
    for (int p : m_periodosBloqueados)
        periodos << DescricaoPeriodo(p);
    throw ErroImportacao(QStringLiteral("O ficheiro tem movimentos de períodos bloqueados: %1.\r\n\r\nNada foi "
                                        "importado. Para os importar, desbloqueie esses períodos nos dados da firma.")
                             .arg(periodos.join(QStringLiteral(", "))));
}

void GravadorMovimentos::ImportarLinhas(LinhasTexto &ficheiro, const QString &caminho,
                                        const std::function<void(const QByteArray &, qint64)> &linha)
{
    QByteArray bytes;
    try {
        while (ficheiro.Ler(bytes)) {
            try {
                linha(bytes, ficheiro.numero());
            } catch (const SaldoForaDoLimite &e) {
                throw ErroImportacao(ficheiro.numero(), e.razao());
            }
            if (ficheiro.numero() % 1024 == 0) {
                m_notas.setPosition(ficheiro.posicao());
                m_notas.processEvents();
            }
        }
    } catch (const ErroImportacao &e) {
        throw e.doFicheiro(caminho);
    }
    ExigirPeriodosLivres();
}

QString ImportacaoConcluida(qint64 linhas)
{
    return QStringLiteral("Importação concluída. Importadas %1 linhas de movimentos.").arg(linhas);
}

void GravadorMovimentos::Concluir(const QString &ignoradas)
{
    m_notas.note(QString(58, QLatin1Char('_')));
    m_notas.note(QString());
    m_notas.note(ImportacaoConcluida(m_importadas));
    if (!ignoradas.isEmpty()) {
        m_notas.note(QString());
        m_notas.note(ignoradas);
    }
    bool primeiro = true;
    for (size_t i = 0; i < m_eventos.size(); ++i) {
        if (m_eventos[i] == 0)
            continue;
        if (primeiro)
            m_notas.note(QString());
        primeiro = false;
        m_notas.note(QString::fromUtf8(kResumoEventos[i]).arg(m_eventos[i]));
    }
    m_notas.note(QString());
}
