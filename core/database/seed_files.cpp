#include "core/database/seed_files.h"

#include "core/database/ficheiro_comum_em_falta.h"
#include "core/database/program_paths.h"
#include "core/helpers/file_copy.h"
#include "platform/files/files_error.h"
#include "platform/files/shared_folder.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFileInfo>

namespace
{

struct Seed {
    const char *ficheiro;
    const char *modelo;
};

constexpr Seed kSeeds[] = {
    {kFicheiroComum, kModeloComum},
    {kFicheiroFirmaVazia, kModeloFirmaVazia},
    {"UserDB/999/SNC_Firma999_2010.abs", kModeloFirma999},
};

constexpr const char *kPastas[] = {"UserDB", "UserDB/000", "UserDB/999"};

std::function<void()> &janelaDeAbertura()
{
    static std::function<void()> esconder;
    return esconder;
}

void esconderJanelaDeAbertura()
{
    if (janelaDeAbertura())
        janelaDeAbertura()();
}

} // namespace

void RegistarJanelaDeAbertura(std::function<void()> esconder)
{
    janelaDeAbertura() = std::move(esconder);
}

void AvisarArranqueImpossivel(const QString &caption, const QString &texto)
{
    esconderJanelaDeAbertura();
    ui::MessageRequest request;
    request.owner = nullptr;
    request.type = ui::MessageType::Error;
    request.buttons = ui::Button::Ok;
    request.caption = caption;
    request.text = texto;
    request.system = true;
    ui::interaction().message(request);
}

QString TextoModeloEmFalta(const QString &nomeDoModelo)
{
    return QStringLiteral("Não foi possível inicializar o programa porque um\r\nficheiro do sistema não foi "
                          "encontrado.\r\n\r\nFicheiro não encontrado:  ") +
           nomeDoModelo;
}

SeedResult SemearFicheirosIniciais(const QString &programFolder, bool novaListaDeFirmas)
{
    SeedResult result;
    const QDir programa(programFolder);
    if (!novaListaDeFirmas && !QFileInfo::exists(programa.filePath(QLatin1String(kFicheiroComum)))) {
        result.firmas = FirmasNaPastaDeDados(programFolder);
        if (!result.firmas.isEmpty()) {
            result.status = SeedResult::Status::MissingCommonFile;
            result.ficheiro = QLatin1String(kFicheiroComum);
            return result;
        }
    }
    for (const char *pasta : kPastas) {
        try {
            // Never made through a link that another user planted; one
            // that cannot be made is named, with what to do.
            files::makeSharedFolder(programa.filePath(QLatin1String(pasta)));
        } catch (const files::Error &e) {
            result.status = SeedResult::Status::Failed;
            result.ficheiro = QLatin1String(pasta);
            result.erro = e.message();
            return result;
        }
    }
    for (const Seed &seed : kSeeds) {
        const QString destino = programa.filePath(QLatin1String(seed.ficheiro));
        if (QFileInfo::exists(destino))
            continue;
        const QString modelo = programa.filePath(QLatin1String(seed.modelo));
        if (!QFileInfo(modelo).isFile()) {
            result.status = SeedResult::Status::MissingTemplate;
            result.ficheiro = QFileInfo(modelo).fileName();
            return result;
        }
        try {
            ui::NoProgress progress;
            CopiarFicheiroComProgresso(modelo, destino, progress, false);
        } catch (const FileCopyError &e) {
            result.status = SeedResult::Status::Failed;
            result.ficheiro = QLatin1String(seed.ficheiro);
            result.erro = QString::fromUtf8(e.what());
            return result;
        }
        result.copiados << QLatin1String(seed.ficheiro);
    }
    return result;
}

bool PrepararPastaDeDados(const QString &programFolder)
{
    SeedResult result = SemearFicheirosIniciais(programFolder);
    while (result.status == SeedResult::Status::MissingCommonFile) {
        esconderJanelaDeAbertura();
        ui::MessageRequest pergunta;
        pergunta.type = ui::MessageType::Warning;
        pergunta.buttons = ui::Button::Yes | ui::Button::No | ui::Button::Cancel;
        pergunta.defaultButton = ui::Button::Cancel;
        pergunta.caption = QString::fromUtf8(kCaptionFicheiroComumEmFalta);
        pergunta.text = TextoFicheiroComumEmFalta(QDir(programFolder).filePath(result.ficheiro), result.firmas);
        pergunta.system = true;
        switch (ui::interaction().message(pergunta)) {
        case ui::ModalResult::Yes:
            // A copy that was not chosen or not fit asks again.
            if (ReporFicheiroComum(programFolder))
                result = SemearFicheirosIniciais(programFolder);
            break;
        case ui::ModalResult::No:
            result = SemearFicheirosIniciais(programFolder, true);
            break;
        default:
            return false;
        }
    }
    if (result.ok())
        return true;
    if (result.status == SeedResult::Status::MissingTemplate)
        AvisarArranqueImpossivel(QString::fromUtf8(kCaptionModeloEmFalta), TextoModeloEmFalta(result.ficheiro));
    else
        AvisarArranqueImpossivel(QStringLiteral("Erro de Acesso à Pasta de Dados do Programa"),
                                 QStringLiteral("Não foi possível inicializar o programa porque a pasta de\r\ndados "
                                                "não pôde ser preparada.\r\n\r\nMensagem de erro:\r\n\r\n") +
                                     result.erro);
    return false;
}
