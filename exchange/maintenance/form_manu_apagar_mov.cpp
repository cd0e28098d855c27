#include "exchange/maintenance/form_manu_apagar_mov.h"

#include "core/database/tdm.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/form1.h"

#include <QSpinBox>

TFormManuApagarMov *FormManuApagarMov = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormManuApagarMov");
}

TFormManuApagarMov::TFormManuApagarMov(QWidget *parent) : TFormManutencao(QStringLiteral("Apagar movimentos"), parent)
{
    setObjectName(QStringLiteral("FormManuApagarMov"));
    CamposIntervalo(SpinEditMes, SpinEditNumIni, SpinEditNumFim);

    m_instancia.Tomar(FormManuApagarMov, this, kClasse, [this] { return Mostrar(); });
}

PedidoApagarDocumentos TFormManuApagarMov::Pedido() const
{
    return {SpinEditMes->value(), SpinEditNumIni->value(), SpinEditNumFim->value()};
}

bool TFormManuApagarMov::Executar(const BloqueiosAno &bloqueios, ui::Progress &notas, ui::Progress &barra)
{
    m_resultado = ApagarDocumentos(DM->DatabaseFirma.database(), Pedido(), bloqueios,
                                   Form1 ? Form1->TamanhoMaximoIntermedias : 10, &notas, &barra);
    return m_resultado.feito;
}
