#pragma once

// A temporary program folder with its data folder seeded from the
// templates, the current directory in it (as the program runs), a fresh
// scripted responder and a database module whose connections point at
// the seeded files.
#include "core/database/program_paths.h"
#include "core/database/seed_files.h"
#include "core/database/tdm.h"
#include "platform/db/database.h"
#include "support/scoped_current_folder.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

class DatabaseModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.isValid());
        currentFolder.emplace(program.path());
        ASSERT_TRUE(SemearFicheirosIniciais(program.path()).ok());
        module = std::make_unique<TDM>();
        module->DatabaseComum.setDatabaseFileName(QLatin1String(kFicheiroComum));
        module->DatabaseFirma.setDatabaseFileName(QLatin1String(kFicheiroFirmaVazia));
    }

    void TearDown() override { module.reset(); }

    QString path(const QString &relative) const { return program.filePath(relative); }
    QString path(const char *relative) const { return program.filePath(QLatin1String(relative)); }

    static QByteArray bytesOf(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Works on a database file directly, as another program would.
    template <class F> void edit(const QString &file, F &&work)
    {
        db::Database database;
        database.open(file, db::OpenMode::Exclusive);
        work(database);
    }

    TempProgramFolder program;
    std::optional<ScopedCurrentFolder> currentFolder;
    ScriptedInteractionGuard scripted;
    std::unique_ptr<TDM> module;
};
