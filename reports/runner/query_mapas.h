#pragma once

#include "reports/runner/query_data_set.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <stdexcept>

namespace db
{
class Database;
class WriteFence;
} // namespace db

// A report query that the query file cannot run: a parameter it does not
// declare, or a text without a statement. Its message is for the user.
class ErroQueryMapas : public std::runtime_error
{
public:
    explicit ErroQueryMapas(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The report query: a script of SQL statements run on one connection of
// the database module, the rows of its last statement being what the
// report reads (the data set "frxMapas"). Values reach it only as bound
// parameters (":Par_MES"), never as text pasted into the statements.
//
// The in-memory schema MEMORY (SQLite's ":memory:" attached to the
// connection) holds the report tables NewTable1 to NewTable9: a script
// writes "MEMORY.NewTable1".
//
// A line "-- Moeda: A, B" in the text names the result columns that hold
// money as counts of ten-thousandths; the report receives them as Money.
//
// A report reads the books and never writes them: the statements may
// write only the report tables NewTable1 to NewTable9 of MEMORY, and any
// other write is refused (ErroQueryMapas naming the query file) before
// anything of it runs.
class TQueryMapas
{
public:
    TQueryMapas();
    ~TQueryMapas();

    // The connection by its name in the database module ("dbFirma",
    // "dbComum", "DbNovoAno"). Naming it drops a database set before with
    // setDatabase, which wins over the name until the name is set again.
    void setDatabaseName(const QString &name);
    const QString &DatabaseName() const { return m_databaseName; }
    void setDatabase(db::Database *database) { m_database = database; }
    // The database the query runs on; throws db::Error when the named
    // connection is not connected.
    db::Database &database() const;

    // Replaces the text; the query is closed and its parameters dropped.
    void setSql(const QString &sql);
    const QString &sql() const { return m_sql; }
    // The text of a query file (UTF-8); throws ErroQueryMapas when it
    // cannot be read.
    void loadFromFile(const QString &path);
    // The file the text came from; empty for a text set by the program.
    const QString &fileName() const { return m_fileName; }

    // Splits the text into statements and finds the parameters it
    // declares; throws ErroQueryMapas when the text holds no statement.
    void Prepare();
    bool Prepared() const { return m_prepared; }
    QStringList ParamNames() const { return m_paramNames; }
    // Sets a declared parameter (text, integer, boolean, Money, date);
    // throws ErroQueryMapas for a name the text does not declare.
    void setParam(const QString &name, const QVariant &value);
    const QVariantMap &params() const { return m_params; }

    // Told now and then while the query runs (at least every tenth of a
    // second of its work): the rows of the result read so far. Returning
    // false stops the query.
    using Progress = std::function<bool(qint64 rowsRead)>;

    // Runs every statement; the rows of the last one become the result,
    // kept in a temporary file and read from there (memory does not grow
    // with them). Database errors reach the caller as db::Error, a
    // temporary file that cannot be written as ErroQueryMapas. False when
    // `progress` stopped it: the query is closed and nothing of it stays
    // open on the connection.
    bool Open(const Progress &progress = {});
    // Runs every statement and keeps no rows.
    void ExecSQL();
    void Close();
    bool Active() const { return m_rows != nullptr; }

    // The rows of the last Open; null while closed.
    std::shared_ptr<const QueryDataSet> rows() const { return m_rows; }
    int RecordCount() const { return m_rows ? m_rows->rowCount() : 0; }
    QStringList moneyFields() const { return m_moneyFields; }

    // Attaches the in-memory schema MEMORY to `database` unless it is
    // there already.
    static void ensureMemorySchema(db::Database &database);
    // True for the names of the report tables, NewTable1 to NewTable9.
    static bool isReportTable(const QString &table);

private:
    bool run(bool keepRows, const Progress &progress);
    void runStatements(db::Database &db, const db::WriteFence &fence, bool keepRows, qint64 &read);

    QString m_databaseName = QStringLiteral("dbFirma");
    db::Database *m_database = nullptr;
    QString m_sql;
    QString m_fileName;
    bool m_prepared = false;
    QStringList m_statements;
    QStringList m_paramNames;
    QStringList m_moneyFields;
    QVariantMap m_params;
    std::shared_ptr<QueryDataSet> m_rows;
};

// The report query of the program (the database module's QueryMapas).
TQueryMapas &QueryMapas();

// The database of a connection of the database module by its name.
db::Database &BaseDeDadosPorNome(const QString &name);
