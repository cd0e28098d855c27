/*
 * Turns the choices of the trial balance dialog into a report request. The dialog's controls are
 * read into a plain options struct, and a free function maps that struct to the report name, the
 * query parameters and the report variables, so the mapping can be used without a window. List
 * positions start at 0 while the report's codes mostly start at 1, and the conversion is done in
 * that one function.
 */
#include "reports/dialogs/form_mapa_balancetes.h"

#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "reports/runner/nomes_periodos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TFormMapaBalancetes *FormMapaBalancetes = nullptr;

namespace
{

// Indexed by the chosen plan, 0 to 2, so the order must match the items of RadioGroupPlano.
const char *const kNomesMapa[] = {"MapaBalanceteGeral", "MapaBalanceteAnalitico", "MapaBalanceteCustos"};

// Levels 1 and 2 share a title, and level 3 falls to the default. The text ends in a dash because
// the plan's name is appended to it.
QString tituloDoNivel(int nivel)
{
    switch (nivel) {
    case 0:
        return QStringLiteral("Balancete do Razão - ");
    case 1:
    case 2:
        return QStringLiteral("Balancete Intermédio - ");
    default:
        return QStringLiteral("Balancete Analítico - ");
    }
}

} // namespace

// Items 0 to 14 are their own period, while 15 and 16 are further items for periods 13 and 14.
// Anything else is brought into range: -1, an empty combo box's index, gives 0, and 17 gives 14.
int PeriodoDoItemMes(int item)
{
    if (item == 15)
        return 13;
    if (item == 16)
        return 14;
    return qBound(0, item, 14);
}

PedidoMapa PedidoBalancete(const OpcoesBalancete &o)
{
    // Brought into range before use, as `plano` indexes kNomesMapa: a radio group with nothing
    // chosen, at -1, counts as the first item.
    const int plano = qBound(0, o.plano, 2);
    const int nivel = qBound(0, o.nivel, 3);
    PedidoMapa p;
    p.nomeMapa = QString::fromLatin1(kNomesMapa[plano]);
    // An empty account leaves that end of the range open, from "0" up to a string of fifteen
    // nines. The level goes out from 1 to 4, so the third item, 2, is sent as 3.
    p.parametros = {
        {QStringLiteral("Par_CONTA_I"), o.contaIni.isEmpty() ? QStringLiteral("0") : o.contaIni},
        {QStringLiteral("Par_CONTA_F"), o.contaFim.isEmpty() ? QStringLiteral("999999999999999") : o.contaFim},
        {QStringLiteral("Par_TIPOS"), nivel + 1},
        {QStringLiteral("Par_MES"), PeriodoDoItemMes(o.itemMes)},
    };
    // The two-way choices are sent as 1 or 2, not as false or true: monthly balances, item 1, give
    // 2 and accumulated ones give 1. The month's title is looked up by list item, not by period,
    // so item 15 queries period 13 but is named as item 15.
    p.variaveis = {
        {QStringLiteral("Nivel do Plano"), nivel + 1},
        {QStringLiteral("Saldos Acumulados"), o.saldos == 1 ? 2 : 1},
        {QStringLiteral("Usar Razão para soma"), o.somaRazao ? 2 : 1},
        {QStringLiteral("Titulo do Mapa"), tituloDoNivel(nivel) + NomeDoPlanoNoMapa(plano)},
        {QStringLiteral("Mes do Mapa"), NomePeriodo(o.itemMes) + QStringLiteral(" / ") + QString::number(o.ano)},
        {QStringLiteral("Fontes pequenas"), o.fontesPequenas},
    };
    return p;
}

TFormMapaBalancetes::TFormMapaBalancetes(QWidget *parent)
    : TFormMapaConsulta(QStringLiteral("Balancetes"), QStringLiteral("Mapas_Balancetes"), parent)
{
    setObjectName(QStringLiteral("FormMapaBalancetes"));

    RadioGroupPlano = NovoRadioGroupPlano();
    RadioGroupNivel = NovoRadioGroupNivel(0);
    RadioGroupSaldos =
        new TRadioGroup(QStringLiteral(" Saldos a Imprimir "),
                        {QStringLiteral("Saldos Acumulados"), QStringLiteral("Saldos Mensais")}, 0, corpo());
    RadioGroupSaldos->setObjectName(QStringLiteral("RadioGroupSaldos"));
    RadioGroupPlano->SetItemIndex(0);
    RadioGroupNivel->SetItemIndex(0);
    RadioGroupSaldos->SetItemIndex(0);

    EditIni = NovoEditConta(QStringLiteral("EditIni"));
    EditFim = NovoEditConta(QStringLiteral("EditFim"));
    LigarIntervalo(EditIni, EditFim);

    CheckBoxSoma = new QCheckBox(QStringLiteral("Usar as contas de razão para a soma dos totais"), corpo());
    CheckBoxSoma->setObjectName(QStringLiteral("CheckBoxSoma"));
    CheckBoxSmallFonts = new QCheckBox(QStringLiteral("Usar fontes mais pequenas nos valores"), corpo());
    CheckBoxSmallFonts->setObjectName(QStringLiteral("CheckBoxSmallFonts"));

    auto *grupoMes = new QGroupBox(QStringLiteral(" Mês para o Mapa "), corpo());
    ComboBoxMes = new QComboBox(grupoMes);
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    const QStringList itens = ItensMesDoMapa();
    // The period is kept as the item's data, but Opcoes reads the item's position and
    // PedidoBalancete converts it. The order of this list therefore has to agree with
    // PeriodoDoItemMes.
    for (int i = 0; i < itens.size(); ++i)
        ComboBoxMes->addItem(itens.at(i), PeriodoDoItemMes(i));
    (new QVBoxLayout(grupoMes))->addWidget(ComboBoxMes);

    QGroupBox *grupoContas = nullptr;
    QFormLayout *contas = NovoGrupoContas(EditIni, EditFim, &grupoContas);
    contas->addRow(CheckBoxSoma);
    contas->addRow(CheckBoxSmallFonts);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(RadioGroupPlano);
    esquerda->addWidget(RadioGroupNivel);
    auto *direita = new QVBoxLayout;
    direita->addWidget(grupoContas);
    direita->addWidget(grupoMes);
    direita->addWidget(RadioGroupSaldos);
    auto *l = new QHBoxLayout(corpo());
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(esquerda);
    l->addLayout(direita);
    // The widgets listed here are the titled groups of the form; a new group has to be added to
    // the list as well as to a layout.
    m_grupos = {RadioGroupPlano, RadioGroupNivel, RadioGroupSaldos, grupoContas, grupoMes};

    m_instancia.Tomar(FormMapaBalancetes, this, QStringLiteral("TFormMapaBalancetes"), AccaoDialogoModal(this));
}

// Copies the controls as they stand, without checking them: ranges and empty accounts are dealt
// with in PedidoBalancete. The year has no control and comes from the context.
OpcoesBalancete TFormMapaBalancetes::Opcoes() const
{
    OpcoesBalancete o;
    o.plano = RadioGroupPlano->ItemIndex();
    o.nivel = RadioGroupNivel->ItemIndex();
    o.contaIni = EditIni->text();
    o.contaFim = EditFim->text();
    o.somaRazao = CheckBoxSoma->isChecked();
    o.fontesPequenas = CheckBoxSmallFonts->isChecked();
    o.itemMes = ComboBoxMes->currentIndex();
    o.saldos = RadioGroupSaldos->ItemIndex();
    o.ano = Contexto().ano;
    return o;
}

PedidoMapa TFormMapaBalancetes::Pedido() const
{
    return PedidoBalancete(Opcoes());
}

void TFormMapaBalancetes::DefinirValoresPorDefeito()
{
    EditIni->clear();
    EditFim->clear();
    CheckBoxSoma->setChecked(false);
    // The context's month is used as a list position, which works because items 0 to 14 equal
    // their periods. Items 15 and 16 are never preselected.
    ComboBoxMes->setCurrentIndex(qBound(0, Contexto().mes, 14));
}

QWidget *TFormMapaBalancetes::CampoInicial() const
{
    return EditIni;
}

// Puts the plan and the level back to their first items; the balances choice and the check boxes
// are left alone.
void TFormMapaBalancetes::RepoeOpcoes()
{
    RadioGroupPlano->SetItemIndex(0);
    RadioGroupNivel->SetItemIndex(0);
}
