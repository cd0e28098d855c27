#pragma once

#include "platform/db/schema.h"

#include <QString>

#include <memory>

struct sqlite3;

// Builds one database template: the file is written under a temporary
// name in the target folder and takes the final name only when commit()
// succeeds, so a failed build never leaves a half-made template behind.
class TemplateWriter
{
public:
    explicit TemplateWriter(const QString &finalPath);
    ~TemplateWriter();
    TemplateWriter(const TemplateWriter &) = delete;
    TemplateWriter &operator=(const TemplateWriter &) = delete;

    // Creates the declared table and its indexes.
    void createTable(const db::TableDef &table);
    // Inserts the rows of a seed CSV into a created table. The header
    // names declared fields; every value is checked against its field's
    // type. A field the file leaves out, or leaves empty, is empty text
    // for text, 0 for money and flags, and no value (NULL) otherwise,
    // unless the declaration gives a default. Throws SeedError.
    void loadCsv(const db::TableDef &table, const QString &csvPath);
    // Commits, closes and renames the file to its final name.
    void commit();

private:
    void exec(const QString &sql);

    struct Closer {
        void operator()(sqlite3 *db) const;
    };
    QString m_finalPath;
    QString m_tempPath;
    std::unique_ptr<sqlite3, Closer> m_db;
    bool m_committed = false;
};
