/*
 * Turns the choices of a dialog into the request for a printed chart of accounts. Opcoes() reads
 * the controls and PedidoPlanos() makes the report name, query parameters and report variables
 * from them. The instance that takes FormMapaPlanos also installs the
 * TFramePlanos::AbrirMapaPlanos hook, through which the dialog is opened on a given chart, and
 * removes it when destroyed.
 */
#include "reports/dialogs/form_mapa_planos.h"

#include "core/main_window/radio_group.h"
#include "ledger/charts/frame_planos.h"
#include "platform/ui/interaction.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormMapaPlanos *FormMapaPlanos = nullptr;

PedidoMapa PedidoPlanos(const OpcoesPlanos &o)
{
    static const char *const nomes[] = {"MapaPlanoGeral", "MapaPlanoAnalitico", "MapaPlanoCustos"};
    // The dialog counts levels from 0 and the request from 1: index 3, every account, is sent as
    // 4.
    const int nivel = qBound(0, o.nivel, 3) + 1;
    const int ordem = o.alfabetica ? 3 : 2;
    PedidoMapa p;
    p.nomeMapa = QString::fromLatin1(nomes[qBound(0, o.plano, 2)]);
    // Empty accounts widen the range to its limits, so two empty fields ask for "0" to fifteen
    // nines.
    p.parametros = {
        {QStringLiteral("Par_CONTA_I"), o.contaIni.isEmpty() ? QStringLiteral("0") : o.contaIni},
        {QStringLiteral("Par_CONTA_F"), o.contaFim.isEmpty() ? QStringLiteral("999999999999999") : o.contaFim},
        {QStringLiteral("Par_TIPOS"), nivel},
        {QStringLiteral("Par_ORDEM"), ordem},
    };
    // The same two numbers go to the report as to the query, so that both work with one level and
    // one order.
    p.variaveis = {
        {QStringLiteral("Nivel do Plano"), nivel},
        {QStringLiteral("Ordem do Plano"), ordem},
    };
    return p;
}

TFormMapaPlanos::TFormMapaPlanos(QWidget *parent)
    : TFormMapaConsulta(QStringLiteral("Planos de Contas"), QStringLiteral("Planos_de_Contas"), parent)
{
    setObjectName(QStringLiteral("FormMapaPlanos"));
    RadioGroupPlano = NovoRadioGroupPlano();
    RadioGroupNivel = NovoRadioGroupNivel(3);

    EditIni = NovoEditConta(QStringLiteral("EditIni"));
    EditFim = NovoEditConta(QStringLiteral("EditFim"));
    LigarIntervalo(EditIni, EditFim);
    CheckBoxOrdem = new QCheckBox(QStringLiteral("Imprimir por &ordem alfabética"), corpo());
    CheckBoxOrdem->setObjectName(QStringLiteral("CheckBoxOrdem"));

    QGroupBox *grupoContas = nullptr;
    QFormLayout *contas = NovoGrupoContas(EditIni, EditFim, &grupoContas);
    contas->addRow(CheckBoxOrdem);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(RadioGroupPlano);
    esquerda->addWidget(RadioGroupNivel);
    auto *l = new QHBoxLayout(corpo());
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(esquerda);
    l->addWidget(grupoContas);
    m_grupos = {RadioGroupPlano, RadioGroupNivel, grupoContas};

    // Only the instance that takes the global installs the hook. The lambda captures nothing and
    // goes through FormMapaPlanos, checked at each call, so it holds no pointer of its own to a
    // dialog.
    if (m_instancia.Tomar(FormMapaPlanos, this)) {
        TFramePlanos::AbrirMapaPlanos = [](int plano) {
            if (!FormMapaPlanos)
                return;
            // Set before the dialog is shown; DefinirValoresPorDefeito() leaves the chart alone
            // and so does not undo it.
            FormMapaPlanos->RadioGroupPlano->SetItemIndex(qBound(0, plano, 2));
            ui::interaction().showModal(*FormMapaPlanos);
        };
    }
}

TFormMapaPlanos::~TFormMapaPlanos()
{
    // An instance that did not take the global must not remove the hook of the one that did.
    if (m_instancia.Tomada())
        TFramePlanos::AbrirMapaPlanos = nullptr;
}

OpcoesPlanos TFormMapaPlanos::Opcoes() const
{
    OpcoesPlanos o;
    o.plano = RadioGroupPlano->ItemIndex();
    o.nivel = RadioGroupNivel->ItemIndex();
    o.contaIni = EditIni->text();
    o.contaFim = EditFim->text();
    o.alfabetica = CheckBoxOrdem->isChecked();
    return o;
}

PedidoMapa TFormMapaPlanos::Pedido() const
{
    return PedidoPlanos(Opcoes());
}

// Clears the range and the order only. Chart and level go back to their first choices in
// RepoeOpcoes().
void TFormMapaPlanos::DefinirValoresPorDefeito()
{
    EditIni->clear();
    EditFim->clear();
    CheckBoxOrdem->setChecked(false);
}

QWidget *TFormMapaPlanos::CampoInicial() const
{
    return EditIni;
}

void TFormMapaPlanos::RepoeOpcoes()
{
    RadioGroupPlano->SetItemIndex(0);
    RadioGroupNivel->SetItemIndex(3);
}
