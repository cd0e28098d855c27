#include "core/database/ficheiro_comum_em_falta.h"

#include "core/database/ficheiro_valido.h"
#include "core/database/program_paths.h"
#include "core/database/structure_upgrade.h"
#include "core/schema/common_schema.h"
#include "platform/db/database.h"
#include "platform/files/files_error.h"
#include "platform/files/replacing_file.h"
#include "platform/files/staged_file.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace
{

void avisar(const QString &texto, ui::MessageType tipo)
{
    ui::MessageRequest pedido;
    pedido.type = tipo;
    pedido.buttons = ui::Button::Ok;
    pedido.caption = QString::fromUtf8(kCaptionFicheiroComumEmFalta);
    pedido.text = texto;
    pedido.system = true;
    ui::interaction().message(pedido);
}

} // namespace

QStringList FirmasNaPastaDeDados(const QString &programFolder)
{
    static const QRegularExpression pastaDeFirma(QStringLiteral("^[0-9]{3}$"));
    const QDir dados(QDir(programFolder).filePath(QStringLiteral("UserDB")));
    QStringList firmas;
    for (const QString &pasta : dados.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (!pastaDeFirma.match(pasta).hasMatch() || pasta == QLatin1String("000"))
            continue;
        const QString anos = QStringLiteral("SNC_Firma%1_????.abs").arg(pasta);
        if (!QDir(dados.filePath(pasta)).entryList({anos}, QDir::Files).isEmpty())
            firmas << pasta;
    }
    return firmas;
}

QString TextoFicheiroComumEmFalta(const QString &ficheiroComum, const QStringList &firmas)
{
    return QStringLiteral("Não foi encontrado o ficheiro comum\r\n\r\n%1\r\n\r\nque guarda a lista das firmas, os "
                          "utilizadores e as tabelas, mas a pasta de dados tem ficheiros de %2 firma(s): %3.\r\n\r\n"
                          "Sim: repor o ficheiro comum a partir de uma cópia.\r\n"
                          "Não: começar uma lista de firmas nova (as firmas que estão na pasta de dados ficam no "
                          "disco, mas não aparecem na lista).\r\n"
                          "Cancelar: sair do programa sem alterar nada.")
        .arg(QDir::toNativeSeparators(ficheiroComum))
        .arg(firmas.size())
        .arg(firmas.join(QStringLiteral(", ")));
}

bool ReporFicheiroComum(const QString &programFolder)
{
    const QDir programa(programFolder);
    ui::FileRequest pedido;
    pedido.kind = ui::FileRequest::Kind::Open;
    pedido.caption = QStringLiteral("Escolha a cópia do ficheiro comum (SNC_DbFirmas.abs)");
    pedido.directory = programa.filePath(QStringLiteral("Backups"));
    pedido.filter = QStringLiteral("Ficheiro comum (*.abs);;Todos os ficheiros (*)");
    const QString origem = ui::interaction().chooseFile(pedido);
    if (origem.isEmpty())
        return false;

    const QString destino = programa.filePath(QLatin1String(kFicheiroComum));
    QString motivo;
    try {
        // The copy is made anew beside the common file and checked there;
        // what SQLite and the presence lock leave beside it goes with it.
        files::StagedFile provisorio(destino, QStringLiteral(".reposicao"));
        db::removeSideFilesWith(provisorio);
        files::copyInto(origem, provisorio.fd());
        motivo = MotivoDeRecusaDoFicheiro(provisorio.path(), TipoFicheiroDados::Comum);
        if (motivo.isEmpty() && !provisorio.install(files::StagedFile::Replace::Never))
            motivo = QStringLiteral("Não foi possível dar-lhe o nome %1.").arg(QDir::toNativeSeparators(destino));
    } catch (const files::Error &e) {
        motivo = e.message();
    } catch (const db::Error &e) {
        motivo = e.message();
    }
    if (!motivo.isEmpty()) {
        avisar(QStringLiteral("Não foi possível repor o ficheiro comum a partir de\r\n\r\n%1\r\n\r\n%2")
                   .arg(QDir::toNativeSeparators(origem), motivo),
               ui::MessageType::Error);
        return false;
    }
    avisar(QStringLiteral("O ficheiro comum foi reposto a partir de\r\n\r\n%1").arg(QDir::toNativeSeparators(origem)),
           ui::MessageType::Information);
    return true;
}
