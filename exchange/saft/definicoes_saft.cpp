#include "exchange/saft/definicoes_saft.h"

#include "core/help/enderecos_fabricante.h"
#include "core/id/tid.h"
#include "platform/text/ini_file.h"

const QString kSeccaoSaft = QStringLiteral("SAF-T PT");
const QString kChaveFicheiroSaft = QStringLiteral("Ficheiro a exportar..........");
const QString kChaveContribuinteProdutor = QStringLiteral("Contribuinte do produtor.....");
const QString kChaveEmailProdutor = QStringLiteral("E-mail do produtor...........");

namespace
{

QString lerDefinicao(const QString &chave, const QString &defeito)
{
    if (!FicheiroConfiguracao)
        return defeito;
    const QString v = FicheiroConfiguracao->readString(kSeccaoSaft, chave, defeito).trimmed();
    return v.isEmpty() ? defeito : v;
}

} // namespace

QString FicheiroSaftConfigurado()
{
    const QString pasta = ID ? ID->PastaTemp : QString();
    return lerDefinicao(kChaveFicheiroSaft, pasta + QStringLiteral("/SAF-T-PT.xml"));
}

bool GravarFicheiroSaft(const QString &ficheiro)
{
    return FicheiroConfiguracao && FicheiroConfiguracao->writeString(kSeccaoSaft, kChaveFicheiroSaft, ficheiro);
}

QString ContribuinteProdutor()
{
    return lerDefinicao(kChaveContribuinteProdutor, QStringLiteral("999999990"));
}

QString EmailProdutor()
{
    return lerDefinicao(kChaveEmailProdutor, EmailSuporte());
}
