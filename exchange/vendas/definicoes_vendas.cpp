#include "exchange/vendas/definicoes_vendas.h"

#include "core/id/tid.h"
#include "platform/text/ini_file.h"

#include <algorithm>

namespace
{

const QString kSeccao = QStringLiteral("Integração Pelko");
const QString kChavePastaTemp = QStringLiteral("Usar a pasta do pelkosnc.....");
const QString kChavePasta = QStringLiteral("Pasta de origem..............");
const QString kChavePadLeft = QStringLiteral("Número mínimo de dígitos.....");

// The text keys and their members, in the order of the settings file.
struct ChaveTexto {
    const char *chave;
    QString DefinicoesVendas::*membro;
};

const ChaveTexto kChaves[] = {
    {"Contas IVA - Red ............", &DefinicoesVendas::ivaRed},
    {"Contas IVA - Int ............", &DefinicoesVendas::ivaInt},
    {"Contas IVA - Nor ............", &DefinicoesVendas::ivaNor},
    {"Contas IVA - Dev ............", &DefinicoesVendas::ivaDev},
    {"Contas Vendas - Red .........", &DefinicoesVendas::venRed},
    {"Contas Vendas - Int .........", &DefinicoesVendas::venInt},
    {"Contas Vendas - Nor .........", &DefinicoesVendas::venNor},
    {"Contas Vendas - Ise .........", &DefinicoesVendas::venIse},
    {"Contas Vendas - CEE .........", &DefinicoesVendas::venCEE},
    {"Contas Vendas - Outros ......", &DefinicoesVendas::venOut},
    {"Devoluções - Red ............", &DefinicoesVendas::devRed},
    {"Devoluções - Int ............", &DefinicoesVendas::devInt},
    {"Devoluções - Nor ............", &DefinicoesVendas::devNor},
    {"Devoluções - Ise ............", &DefinicoesVendas::devIse},
    {"Descritivo - Fat ............", &DefinicoesVendas::desFat},
    {"Descritivo - VD .............", &DefinicoesVendas::desVD},
    {"Descritivo - VB .............", &DefinicoesVendas::desVB},
    {"Descritivo - Rec ............", &DefinicoesVendas::desRec},
    {"Descritivo - NC .............", &DefinicoesVendas::desNC},
    {"Prefixo - Fat ...............", &DefinicoesVendas::preFat},
    {"Prefixo - VD ................", &DefinicoesVendas::preVD},
    {"Prefixo - Rec ...............", &DefinicoesVendas::preRec},
    {"Prefixo - NC ................", &DefinicoesVendas::preNC},
    {"Prefixo - CEE ...............", &DefinicoesVendas::preCEE},
    {"Prefixo - Outros ............", &DefinicoesVendas::preOut},
    {"Genérica - VD ...............", &DefinicoesVendas::genVD},
    {"Genérica - VB ...............", &DefinicoesVendas::genVB},
    {"Genérica - Rec ..............", &DefinicoesVendas::genRec},
};

const char *const kObsoletas[] = {
    "Contas IVA - Agr ............", "Contas Vendas - Agr .........", "Devoluções - Agr ............",
    "Descritivo - Dev ............", "Descritivo - ND .............", "Descritivo - AL .............",
    "Prefixo - Dev ...............", "Prefixo - ND ................", "Prefixo - AL ................",
};

} // namespace

DefinicoesVendas DefinicoesVendas::Ler()
{
    DefinicoesVendas d;
    d.pasta = PastaParaPropor(QString());
    if (!FicheiroConfiguracao)
        return d;
    const IniFile &ini = *FicheiroConfiguracao;
    d.usarPastaTemp = ini.readInteger(kSeccao, kChavePastaTemp, 0) == 1;
    d.pasta = PastaParaPropor(ini.readString(kSeccao, kChavePasta, QString()));
    for (const ChaveTexto &c : kChaves)
        d.*c.membro = ini.readString(kSeccao, QString::fromUtf8(c.chave), d.*c.membro);
    d.padLeft = int(std::clamp<qint64>(ini.readInteger(kSeccao, kChavePadLeft, 6), 0, 9));
    return d;
}

bool DefinicoesVendas::Gravar() const
{
    if (!FicheiroConfiguracao)
        return false;
    IniFile &ini = *FicheiroConfiguracao;
    bool ok = ini.writeInteger(kSeccao, kChavePastaTemp, usarPastaTemp ? 1 : 0);
    ok = ini.writeString(kSeccao, kChavePasta, pasta) && ok;
    for (const ChaveTexto &c : kChaves)
        ok = ini.writeString(kSeccao, QString::fromUtf8(c.chave), this->*c.membro) && ok;
    return ini.writeInteger(kSeccao, kChavePadLeft, padLeft) && ok;
}

void DefinicoesVendas::ApagarChavesObsoletas()
{
    if (!FicheiroConfiguracao)
        return;
    for (const char *chave : kObsoletas)
        if (FicheiroConfiguracao->keyExists(kSeccao, QString::fromUtf8(chave)))
            FicheiroConfiguracao->deleteKey(kSeccao, QString::fromUtf8(chave));
}
