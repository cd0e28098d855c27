#pragma once

#include <QString>
#include <QStringList>

// The data folder of a first run: the folders "UserDB", "UserDB/000" and
// "UserDB/999" and the three seed databases copied from the templates of
// the installation. A seed that exists is left alone.
struct SeedResult {
    enum class Status {
        Ok,
        MissingTemplate, // `ficheiro`: the template's name without its folder
        Failed,          // a folder or a copy could not be made; `erro` says why
    };
    Status status = Status::Ok;
    QString ficheiro;
    QString erro;
    QStringList copiados; // seeds copied, relative to the program folder

    bool ok() const { return status == Status::Ok; }
};

// Creates what is missing below `programFolder`, in the order of the
// seed table, and stops at the first seed whose template is missing.
// Each copy is written under a temporary name and renamed when complete.
SeedResult SemearFicheirosIniciais(const QString &programFolder);

// The start-up's use of the above: on a failure the splash window is
// hidden and the system message box tells the user why the program cannot
// start. False when the program must stop.
bool PrepararPastaDeDados(const QString &programFolder);

// The texts of the stop on a missing template.
QString TextoModeloEmFalta(const QString &nomeDoModelo);
inline constexpr const char *kCaptionModeloEmFalta = "Erro de Acesso à Pasta do Sistema do Programa";
