#include "reports/runner/query_mapas.h"

#include "core/database/tdm.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/db/write_fence.h"
#include "platform/report/error.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <optional>

#include <sqlite3.h>

ErroQueryMapas::ErroQueryMapas(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace
{

// The statements of a script, cut where SQLite sees a complete statement
// (so a ";" inside a quoted text, a comment or a trigger body does not cut).
QStringList splitStatements(const QString &script)
{
    QStringList out;
    QString current;
    for (const QChar c : script) {
        current += c;
        if (c == QLatin1Char(';') && sqlite3_complete(current.toUtf8().constData())) {
            out << current;
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current;
    return out;
}

// True when the piece holds something besides blanks and comments.
bool hasStatement(const QString &piece)
{
    static const QRegularExpression comments(QStringLiteral("--[^\\n]*|/\\*.*?\\*/"),
                                             QRegularExpression::DotMatchesEverythingOption);
    QString s = piece;
    s.remove(comments);
    s.remove(QLatin1Char(';'));
    return !s.trimmed().isEmpty();
}

// The named parameters of a text, outside quotes and comments, in order.
QStringList parameterNames(const QString &sql)
{
    QStringList out;
    const int n = int(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            for (++i; i < n && sql.at(i) != close; ++i) {
            }
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            for (; i < n && sql.at(i) != QLatin1Char('\n'); ++i) {
            }
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('$')) && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                ++j;
            const QString name = sql.mid(i + 1, j - i - 1);
            bool known = false;
            for (const QString &p : out)
                known = known || p.compare(name, Qt::CaseInsensitive) == 0;
            if (!known)
                out << name;
            i = j - 1;
        }
    }
    return out;
}

QStringList moneyDirective(const QString &sql)
{
    static const QRegularExpression line(QStringLiteral("^\\s*--\\s*Moeda\\s*:(.*)$"),
                                         QRegularExpression::MultilineOption |
                                             QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    auto it = line.globalMatch(sql);
    while (it.hasNext())
        for (const QString &f : it.next().captured(1).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!f.trimmed().isEmpty())
                out << f.trimmed();
    return out;
}

// While it lives, the connection asks `progress` now and then whether the
// statement it runs goes on; a stop interrupts the statement, which then
// fails, and is remembered.
class QueryWatch
{
public:
    QueryWatch(db::Database &database, const TQueryMapas::Progress &progress, const qint64 &rows)
        : m_db(database), m_progress(progress), m_rows(rows)
    {
        if (!m_progress)
            return;
        m_clock.start();
        // About a millisecond of the engine's work between two looks at the clock.
        sqlite3_progress_handler(m_db.handle(), 20000, &QueryWatch::tick, this);
    }
    ~QueryWatch()
    {
        if (m_progress)
            sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr);
    }
    QueryWatch(const QueryWatch &) = delete;
    QueryWatch &operator=(const QueryWatch &) = delete;

    bool stopped() const { return m_stopped; }

private:
    static int tick(void *self)
    {
        auto *w = static_cast<QueryWatch *>(self);
        if (w->m_clock.elapsed() - w->m_told < 100)
            return 0;
        w->m_told = w->m_clock.elapsed();
        w->m_stopped = w->m_stopped || !w->m_progress(w->m_rows);
        return w->m_stopped ? 1 : 0;
    }

    db::Database &m_db;
    const TQueryMapas::Progress &m_progress;
    const qint64 &m_rows;
    QElapsedTimer m_clock;
    qint64 m_told = 0;
    bool m_stopped = false;
};

// The current row of `st` appended to `rows` as SQLite gives it.
void appendRow(const db::Statement &st, int columns, QueryDataSet &rows)
{
    sqlite3_stmt *h = st.handle();
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(h, c)) {
        case SQLITE_INTEGER:
            rows.appendInt(sqlite3_column_int64(h, c));
            break;
        case SQLITE_FLOAT:
            rows.appendFloat(sqlite3_column_double(h, c));
            break;
        case SQLITE_TEXT:
            rows.appendText(st.asUtf8(c));
            break;
        case SQLITE_BLOB:
            rows.appendBytes(QByteArrayView(static_cast<const char *>(sqlite3_column_blob(h, c)),
                                            sqlite3_column_bytes(h, c)));
            break;
        default:
            rows.appendNull();
            break;
        }
    }
    rows.endRow();
}

} // namespace

TQueryMapas::TQueryMapas() = default;
TQueryMapas::~TQueryMapas() = default;

void TQueryMapas::setDatabaseName(const QString &name)
{
    if (name != m_databaseName || m_database)
        Close();
    m_databaseName = name;
    m_database = nullptr;
}

db::Database &TQueryMapas::database() const
{
    return m_database ? *m_database : BaseDeDadosPorNome(m_databaseName);
}

void TQueryMapas::setSql(const QString &sql)
{
    Close();
    m_sql = sql;
    m_fileName.clear();
    m_prepared = false;
    m_statements.clear();
    m_paramNames.clear();
    m_params.clear();
    m_moneyFields = moneyDirective(sql);
}

// The queries are read from System/SQL by name: the start-up refuses to
// run when anyone but the installation's owner and root can write the
// program's folder or System/, so nobody else can put a link or a FIFO
// there.
void TQueryMapas::loadFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ErroQueryMapas(
            QStringLiteral("Não foi possível ler o ficheiro \"%1\".\r\n%2").arg(path, file.errorString()));
    setSql(QString::fromUtf8(file.readAll()));
    m_fileName = path;
}

void TQueryMapas::Prepare()
{
    m_statements.clear();
    for (const QString &piece : splitStatements(m_sql))
        if (hasStatement(piece))
            m_statements << piece;
    if (m_statements.isEmpty())
        throw ErroQueryMapas(QStringLiteral("A consulta do mapa não tem nenhuma instrução."));
    m_paramNames = parameterNames(m_sql);
    m_prepared = true;
}

void TQueryMapas::setParam(const QString &name, const QVariant &value)
{
    if (!m_prepared)
        Prepare();
    for (const QString &p : m_paramNames)
        if (p.compare(name, Qt::CaseInsensitive) == 0) {
            m_params.insert(p, value);
            return;
        }
    throw ErroQueryMapas(QStringLiteral("A consulta do mapa não tem o parâmetro \"%1\".").arg(name));
}

bool TQueryMapas::Open(const Progress &progress)
{
    return run(true, progress);
}

void TQueryMapas::ExecSQL()
{
    run(false, {});
}

void TQueryMapas::Close()
{
    m_rows.reset();
}

bool TQueryMapas::run(bool keepRows, const Progress &progress)
{
    Close();
    if (!m_prepared)
        Prepare();
    db::Database &db = database();
    ensureMemorySchema(db);
    db::WriteFence fence(db, QStringLiteral("MEMORY"), &TQueryMapas::isReportTable);
    qint64 read = 0;
    QueryWatch watch(db, progress, read);
    try {
        runStatements(db, fence, keepRows, read);
    } catch (const db::Error &) {
        Close();
        if (watch.stopped())
            return false;
        throw;
    } catch (const report::Error &e) {
        Close();
        throw ErroQueryMapas(e.message());
    }
    return true;
}

void TQueryMapas::runStatements(db::Database &db, const db::WriteFence &fence, bool keepRows, qint64 &read)
{
    for (int s = 0; s < m_statements.size(); ++s) {
        std::optional<db::Statement> prepared;
        try {
            prepared.emplace(db, m_statements.at(s));
        } catch (const db::Error &e) {
            if (e.kind() != db::Error::Kind::NotAuthorized)
                throw;
            const QString consulta =
                m_fileName.isEmpty()
                    ? QStringLiteral("A consulta do mapa")
                    : QStringLiteral("A consulta do mapa \"%1\"").arg(QDir::toNativeSeparators(m_fileName));
            throw ErroQueryMapas(QStringLiteral("%1 tentou alterar os dados (%2) e não foi executada.\r\n\r\n"
                                                "Uma consulta de mapa só lê a contabilidade: só pode escrever nas "
                                                "tabelas NewTable1 a NewTable9 da memória.")
                                     .arg(consulta, fence.refused()));
        }
        db::Statement &st = *prepared;
        // Each statement takes the parameters it declares; one left unset
        // is NULL, as the engine would have it.
        for (int i = 1; i <= st.parameterCount(); ++i) {
            const char *raw = sqlite3_bind_parameter_name(st.handle(), i);
            if (!raw)
                continue;
            const QString name = QString::fromUtf8(raw + 1);
            for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
                if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
                    st.bind(i, it.value());
                    break;
                }
        }
        const bool last = s == m_statements.size() - 1;
        if (!last || !keepRows) {
            st.exec();
            continue;
        }
        QStringList fields;
        for (int c = 0; c < st.columnCount(); ++c)
            fields << st.columnName(c);
        auto rows = std::make_shared<QueryDataSet>(fields, m_moneyFields);
        const int columns = int(fields.size());
        while (st.step()) {
            appendRow(st, columns, *rows);
            ++read;
        }
        m_rows = std::move(rows);
    }
}

void TQueryMapas::ensureMemorySchema(db::Database &database)
{
    for (const QVariantMap &row : database.query(QStringLiteral("PRAGMA database_list")))
        if (row.value(QStringLiteral("name")).toString().compare(QStringLiteral("MEMORY"), Qt::CaseInsensitive) == 0)
            return;
    database.exec(QStringLiteral("ATTACH DATABASE ':memory:' AS MEMORY"));
}

bool TQueryMapas::isReportTable(const QString &table)
{
    static const QRegularExpression name(QStringLiteral("^NewTable[1-9]$"), QRegularExpression::CaseInsensitiveOption);
    return name.match(table).hasMatch();
}

TQueryMapas &QueryMapas()
{
    static TQueryMapas query;
    return query;
}

db::Database &BaseDeDadosPorNome(const QString &name)
{
    if (!DM)
        throw db::Error(db::Error::Kind::Other, QStringLiteral("Sem módulo de dados para a ligação \"%1\".").arg(name));
    for (DbConnection *c : {&DM->DatabaseFirma, &DM->DatabaseComum, &DM->DbNovoAno})
        if (c->DatabaseName().compare(name, Qt::CaseInsensitive) == 0)
            return c->database();
    throw db::Error(db::Error::Kind::Other, QStringLiteral("Ligação desconhecida: \"%1\".").arg(name));
}
