#include "core/update/web_update.h"

#include "core/database/program_paths.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/registo_opcoes.h"
#include "core/update/estado_descarga.h"
#include "core/update/janela_descarga.h"
#include "core/update/programa_assinado.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/text/ini_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace
{

const QString kSeccaoVersao = QStringLiteral("Version Control");

int terminar(int estado, const ServidorDescargas &servidor)
{
    MostrarErroActualizacao(estado, servidor.servidor);
    return estado;
}

} // namespace

QString TextoNovaVersao(const QString &versaoActual, const QString &publicacaoActual, const QString &versaoNova,
                        const QString &publicacaoNova)
{
    return QStringLiteral("Encontra-se disponível uma nova versão do programa:\r\n\r\n    Versão em execução: ") +
           versaoActual + QStringLiteral(" de ") + publicacaoActual +
           QStringLiteral("\r\n\r\n         Versão disponível: ") + versaoNova + QStringLiteral(" de ") +
           publicacaoNova + QStringLiteral("\r\n\r\n      Deseja fazer o download da nova versão ?");
}

int VerificarActualizacao(QWidget *dono, int buildActual, bool executar, const QString &pastaDescarga,
                          const QString &nome, const QString &publicacao, const QString &versao,
                          const ServidorDescargas &servidor)
{
    using namespace EstadoDescarga;
    const QString pasta = NaPastaDoPrograma(pastaDescarga);
    try {
        files::Folder::make(pasta);
    } catch (const files::Error &) {
        // The download below says why nothing could be written there.
    }
    const QString controlo = QDir(pasta).filePath(nome + QStringLiteral(".ini"));
    const QString instalador = QDir(pasta).filePath(nome + QStringLiteral(".exe"));

    files::removeFile(controlo);
    int estado = DescarregarFicheiro(dono, servidor.url(QStringLiteral("/download/") + nome + QStringLiteral(".ini")),
                                     controlo, servidor, kTamanhoMaximoControlo);
    if (estado >= 0)
        return terminar(estado, servidor);
    if (!QFileInfo::exists(controlo))
        return terminar(SemFicheiroControlo, servidor);

    const IniFile leitor(controlo);
    const qint64 buildNovo = leitor.readInteger(kSeccaoVersao, QStringLiteral("Build"), 0);
    const QString versaoNova = leitor.readString(kSeccaoVersao, QStringLiteral("Version"), QStringLiteral("0"));
    const QString publicacaoNova =
        leitor.readString(kSeccaoVersao, QStringLiteral("Date"), QStringLiteral("01/01/2011"));
    if (buildActual >= buildNovo)
        return terminar(SemVersaoNova, servidor);

    if (Mensagem(TextoNovaVersao(versao, publicacao, versaoNova, publicacaoNova), ui::MessageType::Information,
                 ui::Button::Yes | ui::Button::No) != ui::ModalResult::Yes)
        return Cancelado;

    estado = DescarregarProgramaAssinado(dono, QStringLiteral("/download/") + nome + QStringLiteral(".exe"), instalador,
                                         servidor);
    if (estado >= 0)
        return terminar(estado, servidor);
    if (!QFileInfo::exists(instalador))
        return terminar(OrigemNaoEncontrada, servidor);
    if (!AssinaturaValida(instalador, servidor)) {
        ApagarProgramaDescarregado(instalador);
        return terminar(VerificacaoFalhou, servidor);
    }

    if (Mensagem(QStringLiteral("O programa irá agora ser encerrado para continuar com a instalação da nova versão."),
                 ui::MessageType::Information, ui::Button::Ok | ui::Button::Cancel) != ui::ModalResult::Ok)
        return Cancelado;
    if (!executar)
        return InstaladorIniciado;
    // Checked again now: the file may have changed while the user read.
    switch (IniciarProgramaAssinado(instalador, servidor)) {
    case ArranqueAssinado::Iniciado:
        return InstaladorIniciado;
    case ArranqueAssinado::AssinaturaInvalida:
        ApagarProgramaDescarregado(instalador);
        return terminar(VerificacaoFalhou, servidor);
    case ArranqueAssinado::NaoIniciado:
        break;
    }
    return terminar(ArranqueFalhou, servidor);
}

int VerificarActualizacao(QWidget *dono, int buildActual, bool executar, const QString &pastaDescarga,
                          const QString &nome, const QString &publicacao, const QString &versao)
{
    return VerificarActualizacao(dono, buildActual, executar, pastaDescarga, nome, publicacao, versao,
                                 ServidorDescargas::DasDefinicoes());
}

void RegistarActualizacao()
{
    RegistarOpcao(QStringLiteral("ProcurarActualizacao"), [] {
        if (!ID)
            return int(EstadoDescarga::NadaReportado);
        return VerificarActualizacao(ID->JanelaPrincipal, ID->Build, true, QStringLiteral("System/Update"),
                                     QStringLiteral("iPelkoSNC"), ID->Publicacao, ID->Versao);
    });
}
