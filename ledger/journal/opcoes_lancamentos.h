#pragma once

// The entry options of the main window (section "Lançamentos" of the
// settings), with their defaults. The entry screen copies them from
// TForm1 when it posts a line.
struct OpcoesLancamentos {
    bool LimparConta = false;            // empty the general account after a balanced document
    bool LimparValor = false;            // put the value back to 0 after a balanced document
    bool LimparDescricao = false;        // empty the description after a balanced document
    bool ReflexoesContrapartidas = true; // counterparts take the account's default analytic account and cost centre
    bool AceitaValorZero = true;         // a line may carry the value 0
};
