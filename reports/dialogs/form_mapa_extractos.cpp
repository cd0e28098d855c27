/*
 * Turns the choices of a dialog into the request for an account statement report. Opcoes() reads
 * the controls into an OpcoesExtracto, and PedidoExtracto() makes the report name, query
 * parameters and report variables from it without touching a control. The chart index picks the
 * report. The period travels as the bare index of ComboBoxMes, which is read twice:
 * PeriodosDoExtracto() makes the query's periods of it and PedidoExtracto() the printed name, so
 * the order of the list's items is part of the contract.
 */
#include "reports/dialogs/form_mapa_extractos.h"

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

TFormMapaExtractos *FormMapaExtractos = nullptr;

namespace
{

// Indexed by OpcoesExtracto::plano, so the order has to stay general, analytic, cost centres.
const char *const kNomesMapa[] = {"MapaExtractoGeral", "MapaExtractoAnalitico", "MapaExtractoCustos"};

} // namespace

std::pair<int, int> PeriodosDoExtracto(int itemMes)
{
    // A combo box with no current item gives -1, which counts as the whole year just as item 0
    // does.
    if (itemMes <= 0)
        return {0, 14};
    // Items 1 to 15 are one ahead of their period: item 4 gives 3. Items 16 and 17 give 13 and 14,
    // the same periods as items 14 and 15, and anything above 17 counts as 17.
    const int periodo = itemMes >= 16 ? qMin(itemMes, 17) - 3 : itemMes - 1;
    return {periodo, periodo};
}

PedidoMapa PedidoExtracto(const OpcoesExtracto &o)
{
    // Clamped because it indexes kNomesMapa below.
    const int plano = qBound(0, o.plano, 2);
    const auto [primeiro, ultimo] = PeriodosDoExtracto(o.itemMes);
    const QString ano = QString::number(o.ano);
    PedidoMapa p;
    p.nomeMapa = QString::fromLatin1(kNomesMapa[plano]);
    // Ticked, the general chart asks for "MapaExtractoGeralTodos"; otherwise nomeQuery keeps its
    // default.
    if (o.contasSemMovimentos)
        p.nomeQuery = p.nomeMapa + QStringLiteral("Todos");
    p.esperar = true;
    p.planoDetalhe = plano;
    // An empty account opens that end of the range: "0" below, fifteen nines above.
    p.parametros = {
        {QStringLiteral("Par_CONTA_I"), o.contaIni.isEmpty() ? QStringLiteral("0") : o.contaIni},
        {QStringLiteral("Par_CONTA_F"), o.contaFim.isEmpty() ? QStringLiteral("999999999999999") : o.contaFim},
        {QStringLiteral("Par_MES_I"), primeiro},
        {QStringLiteral("Par_MES_F"), ultimo},
        {QStringLiteral("Par_CONTA_ORIGEM"), o.contaOrigem},
    };
    // The title names item 16 as period 15 and item 17 as period 16, which tells them apart from
    // items 14 and 15 although the query parameters are equal.
    p.variaveis = {
        {QStringLiteral("Titulo do Mapa"), QStringLiteral("Extractos de Conta - ") + NomeDoPlanoNoMapa(plano)},
        {QStringLiteral("Mes do Mapa"), o.itemMes <= 0
                                            ? QStringLiteral("ANUAL / ") + ano
                                            : NomePeriodo(qMin(o.itemMes, 17) - 1) + QStringLiteral(" / ") + ano},
        {QStringLiteral("Uma conta por pagina"), o.umaContaPorPagina},
        {QStringLiteral("Titulo so na primeira pagina"), o.tituloSoNaPrimeira},
    };
    return p;
}

TFormMapaExtractos::TFormMapaExtractos(QWidget *parent)
    : TFormMapaConsulta(QStringLiteral("Extractos de Contas"), QStringLiteral("Mapas_Extractos"), parent)
{
    setObjectName(QStringLiteral("FormMapaExtractos"));

    RadioGroupPlano = NovoRadioGroupPlano();
    // Selected before the connection is made: the handler writes to CheckBoxContaOrigem, which is
    // still null here.
    RadioGroupPlano->SetItemIndex(0);
    connect(RadioGroupPlano, &TRadioGroup::itemSeleccionado, this, [this] { RadioGroupPlanoClick(); });

    EditIni = NovoEditConta(QStringLiteral("EditIni"));
    EditFim = NovoEditConta(QStringLiteral("EditFim"));
    LigarIntervalo(EditIni, EditFim);

    CheckBoxSoMes = new QCheckBox(QStringLiteral("Imprimir contas sem movimentos no mês"), corpo());
    CheckBoxSoMes->setObjectName(QStringLiteral("CheckBoxSoMes"));
    CheckBoxUmaPagina = new QCheckBox(QStringLiteral("Imprimir apenas uma conta por página"), corpo());
    CheckBoxUmaPagina->setObjectName(QStringLiteral("CheckBoxUmaPagina"));
    CheckBoxContaOrigem = new QCheckBox(corpo());
    CheckBoxContaOrigem->setObjectName(QStringLiteral("CheckBoxContaOrigem"));
    CheckBoxTitSoPag1 = new QCheckBox(QStringLiteral("Imprimir título apenas na 1ª página"), corpo());
    CheckBoxTitSoPag1->setObjectName(QStringLiteral("CheckBoxTitSoPag1"));
    // Gives CheckBoxContaOrigem the caption it was created without, so it has to come after that
    // check box exists.
    RadioGroupPlanoClick();

    auto *grupoMes = new QGroupBox(QStringLiteral(" Mês para o Mapa "), corpo());
    ComboBoxMes = new QComboBox(grupoMes);
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    // "ANUAL" takes index 0 and pushes each period item up by one, the offset PeriodosDoExtracto()
    // takes off again.
    ComboBoxMes->addItem(QStringLiteral("ANUAL"), -1);
    const QStringList itens = ItensMesDoMapa();
    for (int i = 0; i < itens.size(); ++i)
        ComboBoxMes->addItem(itens.at(i), i);
    (new QVBoxLayout(grupoMes))->addWidget(ComboBoxMes);

    QGroupBox *grupoContas = nullptr;
    QFormLayout *contas = NovoGrupoContas(EditIni, EditFim, &grupoContas);
    for (QCheckBox *c : {CheckBoxSoMes, CheckBoxUmaPagina, CheckBoxContaOrigem, CheckBoxTitSoPag1})
        contas->addRow(c);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(RadioGroupPlano);
    esquerda->addWidget(grupoMes);
    esquerda->addStretch();
    auto *l = new QHBoxLayout(corpo());
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(esquerda);
    l->addWidget(grupoContas);
    m_grupos = {RadioGroupPlano, grupoContas, grupoMes};

    m_instancia.Tomar(FormMapaExtractos, this, QStringLiteral("TFormMapaExtractos"), AccaoDialogoModal(this));
}

OpcoesExtracto TFormMapaExtractos::Opcoes() const
{
    OpcoesExtracto o;
    o.plano = RadioGroupPlano->ItemIndex();
    o.contaIni = EditIni->text();
    o.contaFim = EditFim->text();
    o.contasSemMovimentos = CheckBoxSoMes->isChecked();
    o.umaContaPorPagina = CheckBoxUmaPagina->isChecked();
    o.contaOrigem = CheckBoxContaOrigem->isChecked();
    o.tituloSoNaPrimeira = CheckBoxTitSoPag1->isChecked();
    // The index is used, not the data stored with the item, which is one lower.
    o.itemMes = ComboBoxMes->currentIndex();
    o.ano = Contexto().ano;
    return o;
}

PedidoMapa TFormMapaExtractos::Pedido() const
{
    return PedidoExtracto(Opcoes());
}

void TFormMapaExtractos::RadioGroupPlanoClick()
{
    CheckBoxContaOrigem->setText(RadioGroupPlano->ItemIndex() == 0
                                     ? QStringLiteral("Imprimir a conta Analítica e Custo")
                                     : QStringLiteral("Imprimir a conta origem"));
}

void TFormMapaExtractos::DefinirValoresPorDefeito()
{
    RadioGroupPlano->SetItemIndex(0);
    RadioGroupPlanoClick();
    EditIni->clear();
    EditFim->clear();
    CheckBoxSoMes->setChecked(false);
    CheckBoxUmaPagina->setChecked(false);
    CheckBoxContaOrigem->setChecked(false);
    // Proposes the context's month, moved past "ANUAL": month 3 selects index 4, which gives
    // period 3 again. The clamp keeps the proposal off items 16 and 17.
    ComboBoxMes->setCurrentIndex(qBound(0, Contexto().mes, 14) + 1);
}

QWidget *TFormMapaExtractos::CampoInicial() const
{
    return EditIni;
}

void TFormMapaExtractos::RepoeOpcoes()
{
    RadioGroupPlano->SetItemIndex(0);
}
