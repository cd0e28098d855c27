#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The data folder of a first run: the folders "UserDB", "UserDB/000" and
// "UserDB/999" and the three seed databases copied from the templates of
// the installation. A seed that exists is left alone.
struct SeedResult {
    enum class Status {
        Ok,
        MissingTemplate,   // `ficheiro`: the template's name without its folder
        Failed,            // a folder or a copy could not be made; `erro` says why
        MissingCommonFile, // no common file beside company files: `firmas` lists their folders
    };
    Status status = Status::Ok;
    QString ficheiro;
    QString erro;
    QStringList copiados; // seeds copied, relative to the program folder
    QStringList firmas;

    bool ok() const { return status == Status::Ok; }
};

// Creates what is missing below `programFolder`, in the order of the
// seed table, and stops at the first seed whose template is missing.
// Each copy is written under a temporary name and renamed when complete.
// A missing common file beside company files is not a first run: nothing
// is created (MissingCommonFile) unless `novaListaDeFirmas` says that the
// user chose to start a new company list.
SeedResult SemearFicheirosIniciais(const QString &programFolder, bool novaListaDeFirmas = false);

// The start-up's use of the above: on a failure the splash window is
// hidden and the system message box tells the user why the program cannot
// start. A missing common file beside company files is put to the user:
// restore it from a copy, start a new company list, or stop. False when
// the program must stop.
bool PrepararPastaDeDados(const QString &programFolder);
// How the splash window is hidden; it registers itself while it exists.
void RegistarJanelaDeAbertura(std::function<void()> esconder);
// Why the program cannot start, told as the start-up tells it: the splash
// window hidden, then the system message box.
void AvisarArranqueImpossivel(const QString &caption, const QString &texto);

// The texts of the stop on a missing template.
QString TextoModeloEmFalta(const QString &nomeDoModelo);
inline constexpr const char *kCaptionModeloEmFalta = "Erro de Acesso à Pasta do Sistema do Programa";
