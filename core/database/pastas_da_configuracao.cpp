#include "core/database/pastas_da_configuracao.h"

#include "core/database/program_paths.h"
#include "platform/files/files_error.h"
#include "platform/files/folder.h"
#include "platform/files/installation.h"
#include "platform/text/ini_file.h"

#include <QDir>

#include <cerrno>

namespace
{

const QString kSeccao = QStringLiteral("Sistema e Interface");

// Why the folder `pasta` named by the settings cannot be used; empty when
// it can, `pasta` then being its path without links.
QString motivoDeRecusa(QString &pasta, bool sistema, const QString &programa)
{
    try {
        pasta = files::Folder::open(pasta).realPath();
    } catch (const files::Error &e) {
        // Nothing is read from a data or files folder that is not there
        // yet; a system folder must be there to be looked at.
        if (!sistema && e.kind() == files::Error::Kind::System && e.code() == ENOENT)
            return QString();
        return e.message();
    }
    if (!sistema)
        return QString();
    files::InstallationCheck verificacao;
    return verificacao.problems(programa, pasta).join(QLatin1Char('\n'));
}

} // namespace

PastasDaConfiguracao LerPastasDaConfiguracao(const IniFile *configuracao, const QString &pastaPrograma,
                                             const QString &programa)
{
    PastasDaConfiguracao p;
    const auto ler = [&](const QString &chave, const QString &propria, bool sistema, QString &pasta) {
        const bool nomeada = configuracao && configuracao->keyExists(kSeccao, chave);
        pasta = ResolverPastaDeDefinicao(nomeada ? configuracao->readString(kSeccao, chave) : propria, pastaPrograma);
        if (!nomeada || !p.erro.isEmpty())
            return;
        const QString indicada = pasta;
        const QString motivo = motivoDeRecusa(pasta, sistema, programa);
        if (motivo.isEmpty())
            return;
        p.erro = QStringLiteral("O programa não arranca com a pasta %1, que a linha \"%2\" do ficheiro de "
                                "configuração %3 indica:\n\n%4\n\nPeça a quem administra o programa que corrija a "
                                "pasta, ou que apague essa linha para o programa usar a sua pasta %5.")
                     .arg(QDir::toNativeSeparators(indicada), chave, QDir::toNativeSeparators(configuracao->path()),
                          motivo, QDir::toNativeSeparators(ResolverPastaDeDefinicao(propria, pastaPrograma)));
    };
    ler(QStringLiteral("Pasta de ficheiros.....(User)"), QStringLiteral("User"), false, p.ficheiros);
    ler(QStringLiteral("Pasta de dados.......(UserDB)"), QStringLiteral("UserDB"), false, p.dados);
    ler(QStringLiteral("Pasta do sistema.....(System)"), QStringLiteral("System"), true, p.sistema);
    return p;
}
