/*
 * Asks for confirmation before a Portuguese tax form is used by a company on another country's
 * chart. The chart is read from the company's own database; a Portuguese one passes without a
 * question.
 */
#include "core/companies/formulario_portugues.h"

#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"

QString TextoFormularioPortugues(const QString &formulario, PaisPlano plano)
{
    return formulario +
           QStringLiteral(" é um formulário da Autoridade Tributária e Aduaneira portuguesa e não se aplica a esta "
                          "firma, que tem o plano de contas de ") +
           NomeDoPais(plano) + QStringLiteral(".\r\n\r\nDeseja continuar mesmo assim ?");
}

bool ConfirmarFormularioPortugues(db::Database &firma, const QString &formulario)
{
    const PaisPlano plano = PlanoDoFicheiro(firma);
    if (plano == PaisPlano::Portugal)
        return true;
    return MensagemBotaoDefeito(TextoFormularioPortugues(formulario, plano), ui::MessageType::Warning,
                                ui::Button::Yes | ui::Button::No, QStringLiteral(" ATENÇÃO"),
                                ui::Button::No) == ui::ModalResult::Yes;
}

bool ConfirmarFormularioPortugues(const QString &formulario)
{
    // With no company-year open there is no chart to judge, so the answer is true and no message
    // appears.
    if (!DM || !DM->DatabaseFirma.Connected())
        return true;
    return ConfirmarFormularioPortugues(DM->DatabaseFirma.database(), formulario);
}
