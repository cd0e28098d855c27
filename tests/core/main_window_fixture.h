#pragma once

#include "core/id/tid.h"
#include "support/scoped_env.h"
#include "support/scripted_interaction.h"
#include "support/temp_program_folder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <optional>

// A program folder in a temporary folder with its identity object and the
// scripted responder: what the main window, the shared dialogs and the
// themes need to run as in the program.
class ProgramaTemporario : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        ASSERT_TRUE(dadosUtilizador.isValid());
        dataHome.emplace("XDG_DATA_HOME", dadosUtilizador.path().toLocal8Bit());
        id = TID::Create(QStringLiteral("PelkoSNC"), 20150301, QStringLiteral("8.1.11"), pasta.path());
        ASSERT_EQ(ID, id.get());
    }
    void TearDown() override { id.reset(); }

    QString ficheiroIni() const { return pasta.filePath(QStringLiteral("PelkoSNC.ini")); }
    QByteArray bytesIni() const
    {
        QFile f(ficheiroIni());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every write of the settings replaces the file, so a new inode means
    // the file was written.
    ino_t inodeIni() const
    {
        struct stat s {
        };
        return ::stat(ficheiroIni().toLocal8Bit().constData(), &s) == 0 ? s.st_ino : 0;
    }

    TempProgramFolder pasta;
    QTemporaryDir dadosUtilizador;
    std::optional<ScopedEnv> dataHome;
    std::unique_ptr<TID> id;
    ScriptedInteractionGuard respostas;
};
