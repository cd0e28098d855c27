#include "core/id/tid.h"

#include "core/helpers/debug_trace.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/replacing_file.h"
#include "platform/files/shared_folder.h"
#include "platform/files/user_folder.h"
#include "platform/text/ini_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

TID *ID = nullptr;
IniFile *FicheiroConfiguracao = nullptr;

namespace
{

const QString kDesconhecido = QStringLiteral("Desconhecido");

// Sections and keys of the settings file, letter for letter: the dots are
// part of the keys.
const QString kPrograma = QStringLiteral("Programa");
const QString kNomeVersao = QStringLiteral("Nome e versão................");
const QString kPublicacao = QStringLiteral("Publicação...................");
const QString kBuild = QStringLiteral("Build........................");

const QString kSistema = QStringLiteral("Sistema e Interface");
const QString kTemaActivo = QStringLiteral("Tema activo..................");
const QString kMenuLateral = QStringLiteral("Mostrar menu lateral.........");
const QString kAbas = QStringLiteral("Mostrar abas nas janelas.....");
const QString kBarraFerramentas = QStringLiteral("Mostrar barra de ferramentas.");

const QString kSegurancas = QStringLiteral("Seguranças");
const QString kDataCopia = QStringLiteral("Data da ultima copia.........");
const QString kDataReposicao = QStringLiteral("Data da ultima reposição.....");
const QString kManterDias = QStringLiteral("Manter seguranças em dias....");
const QString kLembrarDias = QStringLiteral("Lembrar seguranças em dias...");
const QString kCopiarPara = QStringLiteral("Copiar por defeito para......");
const QString kDiscoDefeito = QStringLiteral("Disco por defeito............");
// Days of the backup settings: a negative count would make every backup
// look expired.
constexpr qint64 kMaximoDias = 36500;

const QString kMapas = QStringLiteral("Mapas");
const QString kEstiloMapas = QStringLiteral("Estilo dos mapas (cores).....");
const QString kMargemSuperior = QStringLiteral("Margem superior nos mapas....");
const QString kMargemEsquerda = QStringLiteral("Margem esquerda nos mapas....");
const QString kMargemDireita = QStringLiteral("Margem direita nos mapas.....");
const QString kMargemInferior = QStringLiteral("Margem inferior nos mapas....");

const QDate kDataDefeito(2000, 1, 1);

QString nomeComputador()
{
    const QString nome = QSysInfo::machineHostName();
    return nome.isEmpty() ? kDesconhecido : nome;
}

QString nomeLogin()
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name ||
        !*found->pw_name)
        return kDesconhecido;
    return QString::fromLocal8Bit(found->pw_name);
}

QString existenteOuVazia(const QString &path)
{
    return QFileInfo(path).isDir() ? path : QString();
}

// The folder, made when missing; never reached through a link that
// another user planted (files::Folder).
bool existeOuCria(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    try {
        files::Folder::make(folder);
        return true;
    } catch (const files::Error &e) {
        DebugTrace(e.message());
        return false;
    }
}

bool discoLocalPreferido(int tipoDisco)
{
    // Unknown or network drives: the help and temporary files go to local
    // folders, so they neither cross the network nor clash between users.
    return tipoDisco == 0 || tipoDisco == 4;
}

} // namespace

std::unique_ptr<TID> TID::Create(const QString &code, int build, const QString &version, const QString &programFolder)
{
    return std::unique_ptr<TID>(new TID(code, build, version, programFolder));
}

TID::TID(const QString &code, int build, const QString &version, const QString &programFolder)
{
    DataTrabalho = QDateTime::currentDateTime();

    PastaInicial = QDir::currentPath();
    const QString pasta = programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder;
    PastaPrograma = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    const QStorageInfo disco(PastaPrograma);
    DiscoPrograma = disco.isValid() ? disco.rootPath() : QString();
    TipoDisco = TipoDiscoDoSistema(disco.isValid(), disco.fileSystemType());

    PastaTemp = PastaPrograma + QStringLiteral("/Temp");
    PastaSistema = PastaPrograma + QStringLiteral("/System");
    PastaFicheiros = QStringLiteral("User");

    const QString ajuda = code + QStringLiteral(".html");
    const QString ajudaPrograma = PastaPrograma + QLatin1Char('/') + ajuda;
    FicheiroAjuda = QFileInfo::exists(ajudaPrograma) ? ajudaPrograma : PastaSistema + QStringLiteral("/Docs/") + ajuda;

    CodigoPrograma = code;
    VersaoMaior = version.left(1);
    Versao = version;
    Build = build;
    Publicacao = PublicacaoDoBuild(build);

    // Every relative path of the program ("UserDB/...", "System/...")
    // hangs from the program folder.
    IrParaPastaPrograma();

    ModoDevelop = QFileInfo::exists(PastaPrograma + QLatin1Char('/') + code + QStringLiteral(".map"));

    NomePrograma = code;
    PastaDados = QStringLiteral(".");
    if (code == QLatin1String("PelkoSNC")) {
        NomePrograma = QStringLiteral("Contabilidade PelkoSNC");
        PastaDados = QStringLiteral("UserDB");
    }

    VersaoRede = true;

    PastaDocumentos = PastaEspecial(0);
    PastaTempSistema = PastaEspecial(20);
    DiscoWindows = PastaEspecial(10);

    NomeComputador = nomeComputador();
    UtilizadorWindows = nomeLogin();

    CopiarAjudaLocal();
    EscolherPastaTemp();

    m_configuracao = std::make_unique<IniFile>(PastaPrograma + QLatin1Char('/') + code + QStringLiteral(".ini"));
    FicheiroConfiguracao = m_configuracao.get();
    LerConfiguracao(SecTodas);

    ID = this;
}

TID::~TID()
{
    QDir::setCurrent(PastaInicial);
    if (FicheiroConfiguracao == m_configuracao.get())
        FicheiroConfiguracao = nullptr;
    m_configuracao.reset();
    if (ID == this)
        ID = nullptr;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

int TID::TipoDiscoDoSistema(bool valid, const QByteArray &fileSystemType)
{
    if (!valid || fileSystemType.isEmpty())
        return 0;
    const QByteArray fs = fileSystemType.toLower();
    static const char *const remotos[] = {"nfs", "nfs4",  "cifs",  "smb",  "smb2", "smb3",      "smbfs", "9p",
                                          "afs", "ncpfs", "davfs", "coda", "ceph", "glusterfs", "lustre"};
    for (const char *r : remotos)
        if (fs == r)
            return 4;
    // FUSE mounts of remote folders ("fuse.sshfs", "fuse.rclone", ...).
    if (fs == "sshfs" || fs.startsWith("fuse.sshfs") || fs.startsWith("fuse.rclone") || fs.startsWith("fuse.smb") ||
        fs.startsWith("fuse.davfs") || fs.startsWith("fuse.gvfs"))
        return 4;
    if (fs == "iso9660" || fs == "udf")
        return 5;
    if (fs == "tmpfs" || fs == "ramfs")
        return 6;
    return 3;
}

QString TID::PublicacaoDoBuild(int build)
{
    const QString b = QString::number(build);
    return b.mid(6, 2) + QLatin1Char('/') + b.mid(4, 2) + QLatin1Char('/') + b.left(4);
}

QString TID::PastaEspecial(int codigo)
{
    switch (codigo) {
    case 1: {
        // The first folder of shared data that is not the user's own.
        const QStringList todas = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
        return todas.size() > 1 ? todas.at(1) : QString();
    }
    case 2:
    case 10:
        // The user's local data folder stands in for the system drive: the
        // program's local copies and temporary folders hang from it.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case 3:
        return existenteOuVazia(QStringLiteral("/opt"));
    case 4:
        return QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation);
    case 11:
        return existenteOuVazia(QStringLiteral("/usr/bin"));
    case 20:
        return QDir::tempPath();
    default:
        // A desktop without a documents folder the user can write gets the
        // home folder: a folder proposed for a file must be there, and the
        // user's to write into.
        return files::folderToSaveIn();
    }
}

QString PastaParaPropor(const QString &lembrada)
{
    if (!lembrada.isEmpty() && QFileInfo(lembrada).isDir())
        return lembrada;
    if (ID && QFileInfo(ID->PastaDocumentos).isDir())
        return ID->PastaDocumentos;
    return TID::PastaEspecial(0);
}

QString PastaParaGravar(const QString &lembrada)
{
    return files::folderToSaveIn(lembrada);
}

void TID::IrParaPastaPrograma() const
{
    QDir::setCurrent(PastaPrograma);
}

void TID::CopiarAjudaLocal()
{
    if (!discoLocalPreferido(TipoDisco) || DiscoWindows.isEmpty() || !QFileInfo::exists(FicheiroAjuda))
        return;
    const QString pasta = DiscoWindows + QStringLiteral("/Pelko/Local/") + CodigoPrograma + VersaoMaior;
    const QString copia = pasta + QLatin1Char('/') + CodigoPrograma + QStringLiteral(".html");
    const QFileInfo origem(FicheiroAjuda);
    const QFileInfo local(copia);
    if (!local.exists() || local.lastModified() < origem.lastModified()) {
        // Best effort: the help opens from the program folder when the
        // local copy cannot be made. A failed copy never leaves half a
        // file where the old one was.
        try {
            files::Folder::make(pasta);
            files::copyFile(FicheiroAjuda, copia);
        } catch (const files::Error &e) {
            DebugTrace(QStringLiteral("Cópia local da ajuda não feita: ") + e.message());
        }
    }
    if (QFileInfo::exists(copia))
        FicheiroAjuda = copia;
}

void TID::EscolherPastaTemp()
{
    if (discoLocalPreferido(TipoDisco)) {
        const QString local = DiscoWindows.isEmpty()
                                  ? QString()
                                  : DiscoWindows + QStringLiteral("/Pelko/Temp/") + CodigoPrograma + VersaoMaior;
        PastaTemp = existeOuCria(local) ? local : PastaTempSistema;
        return;
    }
    // The program's Temp is one of the folders its users share: made now
    // when it is missing and can be. When it cannot, no other folder takes
    // its place unseen: the work that needs it says so (PrepararPastaTemp).
    existeOuCria(PastaTemp);
}

QString TID::PrepararPastaTemp() const
{
    files::makeSharedFolder(PastaTemp);
    return PastaTemp;
}

bool TID::LerConfiguracao(int seccao)
{
    IniFile &ini = *m_configuracao;
    bool ok = true;
    if (seccao == SecTodas) {
        // "Programa" tells which copy of the program wrote the file last;
        // it is rewritten only where it differs.
        const QString nome = CodigoPrograma + QLatin1Char(' ') + Versao;
        if (ini.readString(kPrograma, kNomeVersao, QString()) != nome)
            ok = ini.writeString(kPrograma, kNomeVersao, nome) && ok;
        if (ini.readString(kPrograma, kPublicacao, QString()) != Publicacao)
            ok = ini.writeString(kPrograma, kPublicacao, Publicacao) && ok;
        if (ini.readInteger(kPrograma, kBuild, -1) != Build)
            ok = ini.writeInteger(kPrograma, kBuild, Build) && ok;
    }
    if (seccao == SecTodas || seccao == SecSistema) {
        TemaActivo = static_cast<int>(ini.readInteger(kSistema, kTemaActivo, 13));
        MostrarMenuLateral = ini.readBool(kSistema, kMenuLateral, true);
        MostrarAbas = ini.readBool(kSistema, kAbas, true);
        MostrarBarraFerramentas = ini.readBool(kSistema, kBarraFerramentas, true);
        if (!ini.keyExists(kSistema, kTemaActivo))
            ok = GravarConfiguracao(SecSistema) && ok;
    }
    if (seccao == SecTodas || seccao == SecSegurancas) {
        DataUltimaCopia = ini.readDate(kSegurancas, kDataCopia, kDataDefeito);
        DataUltimaReposicao = ini.readDate(kSegurancas, kDataReposicao, kDataDefeito);
        ManterCopiasDias = static_cast<int>(ini.readInteger(kSegurancas, kManterDias, 744, 0, kMaximoDias));
        LembrarCopiasDias = static_cast<int>(ini.readInteger(kSegurancas, kLembrarDias, 30, 0, kMaximoDias));
        CopiarPorDefeito = static_cast<int>(ini.readInteger(kSegurancas, kCopiarPara, 0));
        DiscoPorDefeito = static_cast<int>(ini.readInteger(kSegurancas, kDiscoDefeito, 0));
        if (!ini.keyExists(kSegurancas, kDataCopia))
            ok = GravarConfiguracao(SecSegurancas) && ok;
    }
    if (seccao == SecTodas || seccao == SecMapas) {
        EstiloMapas = static_cast<int>(ini.readInteger(kMapas, kEstiloMapas, 0));
        // The margins in the ranges the margin dialog offers.
        MargemSuperior = static_cast<int>(ini.readInteger(kMapas, kMargemSuperior, 10, 0, MargemMaximaVertical));
        MargemEsquerda = static_cast<int>(ini.readInteger(kMapas, kMargemEsquerda, 10, 0, MargemMaximaHorizontal));
        MargemDireita = static_cast<int>(ini.readInteger(kMapas, kMargemDireita, 10, 0, MargemMaximaHorizontal));
        MargemInferior = static_cast<int>(ini.readInteger(kMapas, kMargemInferior, 10, 0, MargemMaximaVertical));
        if (!ini.keyExists(kMapas, kEstiloMapas))
            ok = GravarConfiguracao(SecMapas) && ok;
    }
    return ok;
}

bool TID::GravarConfiguracao(int seccao)
{
    IniFile &ini = *m_configuracao;
    bool ok = true;
    if (seccao == SecTodas || seccao == SecSistema) {
        ok = ini.writeInteger(kSistema, kTemaActivo, TemaActivo) && ok;
        ok = ini.writeBool(kSistema, kMenuLateral, MostrarMenuLateral) && ok;
        ok = ini.writeBool(kSistema, kAbas, MostrarAbas) && ok;
        ok = ini.writeBool(kSistema, kBarraFerramentas, MostrarBarraFerramentas) && ok;
    }
    if (seccao == SecTodas || seccao == SecSegurancas) {
        ok = ini.writeDate(kSegurancas, kDataCopia, DataUltimaCopia) && ok;
        ok = ini.writeDate(kSegurancas, kDataReposicao, DataUltimaReposicao) && ok;
        ok = ini.writeInteger(kSegurancas, kManterDias, ManterCopiasDias) && ok;
        ok = ini.writeInteger(kSegurancas, kLembrarDias, LembrarCopiasDias) && ok;
        ok = ini.writeInteger(kSegurancas, kCopiarPara, CopiarPorDefeito) && ok;
        ok = ini.writeInteger(kSegurancas, kDiscoDefeito, DiscoPorDefeito) && ok;
    }
    if (seccao == SecTodas || seccao == SecMapas) {
        ok = ini.writeInteger(kMapas, kEstiloMapas, EstiloMapas) && ok;
        ok = ini.writeInteger(kMapas, kMargemSuperior, MargemSuperior) && ok;
        ok = ini.writeInteger(kMapas, kMargemEsquerda, MargemEsquerda) && ok;
        ok = ini.writeInteger(kMapas, kMargemDireita, MargemDireita) && ok;
        ok = ini.writeInteger(kMapas, kMargemInferior, MargemInferior) && ok;
    }
    return ok;
}
