#include "exchange/movimentos/definicoes_mov.h"

#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "platform/text/ini_file.h"

namespace
{

const QString kSeccao = QStringLiteral("Exportação/Importação");
const QString kChavePastaTemp = QStringLiteral("Usar a pasta do pelkosnc.....");
const QString kChaveDestino = QStringLiteral("Pasta de destino.............");
const QString kChaveOrigem = QStringLiteral("Pasta de origem..............");

bool gravar(bool usarPastaTemp, const QString &chave, const QString &pasta)
{
    if (!FicheiroConfiguracao)
        return false;
    const bool ok = FicheiroConfiguracao->writeInteger(kSeccao, kChavePastaTemp, usarPastaTemp ? 1 : 0);
    return FicheiroConfiguracao->writeString(kSeccao, chave, pasta) && ok;
}

} // namespace

DefinicoesMov DefinicoesMov::Ler()
{
    DefinicoesMov d;
    d.pastaDestino = PastaParaGravar(QString());
    d.pastaOrigem = PastaParaPropor(QString());
    if (!FicheiroConfiguracao)
        return d;
    const IniFile &ini = *FicheiroConfiguracao;
    d.usarPastaTemp = ini.readInteger(kSeccao, kChavePastaTemp, 0) == 1;
    // Each dialog proposes the folder of its own last run; an import that
    // never ran proposes the folder the export last wrote into.
    const QString destino = ini.readString(kSeccao, kChaveDestino, QString());
    d.pastaDestino = PastaParaGravar(destino);
    d.pastaOrigem = PastaParaPropor(ini.readString(kSeccao, kChaveOrigem, destino));
    return d;
}

bool DefinicoesMov::GravarExportacao(bool usarPastaTemp, const QString &pasta)
{
    return gravar(usarPastaTemp, kChaveDestino, pasta);
}

bool DefinicoesMov::GravarImportacao(bool usarPastaTemp, const QString &pasta)
{
    return gravar(usarPastaTemp, kChaveOrigem, pasta);
}

void AvisarSeNaoGravou(bool gravou)
{
    if (!gravou)
        Mensagem(QStringLiteral("Não foi possível gravar as opções no ficheiro de configuração."),
                 ui::MessageType::Error, ui::Button::Ok);
}
