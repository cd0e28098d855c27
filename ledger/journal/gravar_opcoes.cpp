#include "ledger/journal/gravar_opcoes.h"

#include "platform/text/ini_file.h"

bool GravarOpcoesLancamentos(IniFile &ini, const OpcoesLancamentos &o)
{
    using namespace chaves_opcoes;
    bool ok = ini.writeBool(Seccao, AceitaValorZero, o.AceitaValorZero);
    ok = ini.writeBool(Seccao, LimparConta, o.LimparConta) && ok;
    ok = ini.writeBool(Seccao, LimparValor, o.LimparValor) && ok;
    ok = ini.writeBool(Seccao, LimparDescricao, o.LimparDescricao) && ok;
    ok = ini.writeBool(Seccao, ReflexoesContrapartidas, o.ReflexoesContrapartidas) && ok;
    return ok;
}
