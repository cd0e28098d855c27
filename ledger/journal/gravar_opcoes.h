#pragma once

#include "ledger/journal/opcoes_lancamentos.h"

#include <QString>

class IniFile;

// The section and keys of the entry options in the settings file.
namespace chaves_opcoes
{
inline const QString Seccao = QStringLiteral("Lançamentos");
inline const QString AceitaValorZero = QStringLiteral("Aceita lançamentos a zero....");
inline const QString LimparConta = QStringLiteral("Limpar conta automaticamente.");
inline const QString LimparValor = QStringLiteral("Limpar valor automaticamente.");
inline const QString LimparDescricao = QStringLiteral("Limpar descrição automatica..");
inline const QString ReflexoesContrapartidas = QStringLiteral("Reflexões nas contrapartidas.");
} // namespace chaves_opcoes

// Writes the five entry options, the zero-value option first, then the
// others in the order of the options dialog. False when a write failed.
bool GravarOpcoesLancamentos(IniFile &ini, const OpcoesLancamentos &opcoes);
