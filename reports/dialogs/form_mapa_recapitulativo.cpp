/*
 * Prints the yearly recapitulation of customers and suppliers, or their account statements, from a
 * table built for each print. Showing the dialog proposes account ranges for the company's chart
 * and reads the filters into m_filtros. Imprimir() then selects the lines of the ranges, creates
 * the table in the company database, opens the query and hands over to the report; a failure or a
 * cancelled query ends the print before the report is prepared. The work spans two databases:
 * dbFirma for the company's data and dbComum for the filters.
 */
#include "reports/dialogs/form_mapa_recapitulativo.h"

#include "core/companies/formulario_portugues.h"
#include "core/helpers/file_check.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"
#include "platform/ui/interaction.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

TFormMapaRecapitulativo *FormMapaRecapitulativo = nullptr;

namespace
{

// The side bar's tables page on the recapitulation's table.
constexpr int kTagTabelaRecapitulativo = 2013;

const QString kFormulario = QStringLiteral("O Mapa Recapitulativo (Anexos O e P da IES)");

// A connection function in the context takes precedence over the lookup by name, so a caller can
// supply its own databases.
db::Database &ligacao(const ContextoMapa &c, const QString &nome)
{
    return c.ligacao ? c.ligacao(nome) : BaseDeDadosPorNome(nome);
}

void avisar(const QString &texto, QWidget *owner)
{
    ui::MessageRequest pedido;
    pedido.owner = owner;
    pedido.type = ui::MessageType::Error;
    pedido.buttons = ui::Button::Ok;
    pedido.text = QStringLiteral("Não foi possível obter os dados do mapa.\r\n\r\n") + texto;
    ui::interaction().message(pedido);
}

} // namespace

TFormMapaRecapitulativo::TFormMapaRecapitulativo(QWidget *parent)
    : TFormMapaConsulta(QStringLiteral("Mapa Recapitulativo"), QStringLiteral("Mapas_Recapitulativo"), parent)
{
    setObjectName(QStringLiteral("FormMapaRecapitulativo"));

    // Builds one range group, for customers or suppliers. The widget pointers come in by reference
    // because the members are still null and are filled here. The name becomes part of the object
    // names: "Cli" gives CheckBoxCli, GroupBoxCli, EditCliIni and EditCliFim.
    auto intervalo = [this](QCheckBox *&check, const QString &texto, QGroupBox *&grupo, QLineEdit *&ini,
                            QLineEdit *&fim, const QString &nome, const QString &de, const QString &ate) {
        check = new QCheckBox(texto, corpo());
        check->setObjectName(QStringLiteral("CheckBox") + nome);
        grupo = new QGroupBox(corpo());
        grupo->setObjectName(QStringLiteral("GroupBox") + nome);
        ini = NovoEditConta(QStringLiteral("Edit") + nome + QStringLiteral("Ini"));
        fim = NovoEditConta(QStringLiteral("Edit") + nome + QStringLiteral("Fim"));
        // Starting texts. ProporIntervalosDoPlano() replaces them later if they equal what some
        // chart proposes for that field.
        ini->setText(de);
        fim->setText(ate);
        auto *f = new QFormLayout(grupo);
        f->addRow(check);
        f->addRow(QStringLiteral("Da conta"), ini);
        f->addRow(QStringLiteral("até à conta"), fim);
    };
    intervalo(CheckBoxCli, QStringLiteral("Imprimir recapitulativo de &Clientes"), GroupBoxCli, EditCliIni, EditCliFim,
              QStringLiteral("Cli"), QStringLiteral("211"), QStringLiteral("211999"));
    intervalo(CheckBoxFor, QStringLiteral("Imprimir recapitulativo de &Fornecedores"), GroupBoxFor, EditForIni,
              EditForFim, QStringLiteral("For"), QStringLiteral("221"), QStringLiteral("221999"));

    RadioGroupTipo =
        new TRadioGroup(QStringLiteral(" Tipo de Mapa "),
                        {QStringLiteral("&Mapa Recapitulativo"), QStringLiteral("&Extractos de contas")}, 0, corpo());
    RadioGroupTipo->setObjectName(QStringLiteral("RadioGroupTipo"));
    RadioGroupTipo->SetItemIndex(0);

    auto *grupoValor = new QGroupBox(QStringLiteral(" Valor anual "), corpo());
    SpinEditValor = new QSpinBox(grupoValor);
    SpinEditValor->setObjectName(QStringLiteral("SpinEditValor"));
    // The range has to be set before the value: a QSpinBox stops at 99 by default and would cut
    // 25000 down to that.
    SpinEditValor->setRange(0, 99999999);
    SpinEditValor->setValue(25000);
    auto *labelValor = new QLabel(QStringLiteral("&Valores anuais superiores a"), grupoValor);
    labelValor->setBuddy(SpinEditValor);
    auto *v = new QHBoxLayout(grupoValor);
    v->addWidget(labelValor);
    v->addWidget(SpinEditValor);
    v->addWidget(new QLabel(QStringLiteral("Euros"), grupoValor));

    btnConfigurar = new QPushButton(QStringLiteral("&Configurar tabela"), corpo());
    btnConfigurar->setObjectName(QStringLiteral("btnConfigurar"));
    // Keeps the Enter key from pressing this button, which would close the dialog.
    btnConfigurar->setAutoDefault(false);
    connect(btnConfigurar, &QPushButton::clicked, this, &TFormMapaRecapitulativo::btnConfigurarClick);

    auto *intervalos = new QHBoxLayout;
    intervalos->addWidget(GroupBoxCli);
    intervalos->addWidget(GroupBoxFor);
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(RadioGroupTipo);
    baixo->addWidget(grupoValor);
    auto *l = new QVBoxLayout(corpo());
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(intervalos);
    l->addLayout(baixo);
    l->addWidget(btnConfigurar, 0, Qt::AlignLeft);
    m_grupos = {GroupBoxCli, GroupBoxFor, RadioGroupTipo, grupoValor};

    m_instancia.Tomar(FormMapaRecapitulativo, this, QStringLiteral("TFormMapaRecapitulativo"), AccaoDialogoModal(this));
}

IntervalosRecapitulativo TFormMapaRecapitulativo::Intervalos() const
{
    IntervalosRecapitulativo r;
    r.clientes = CheckBoxCli->isChecked();
    r.cliIni = EditCliIni->text();
    r.cliFim = EditCliFim->text();
    r.fornecedores = CheckBoxFor->isChecked();
    r.forIni = EditForIni->text();
    r.forFim = EditForFim->text();
    return r;
}

// Carries no query parameters: Imprimir() sets the SQL itself, and the ranges reach the selection
// through Intervalos(). The second choice of RadioGroupTipo, index 1, turns the report into
// account statements.
PedidoMapa TFormMapaRecapitulativo::Pedido() const
{
    PedidoMapa p;
    p.nomeMapa = QStringLiteral("MapaRecapitulativo");
    p.variaveis = {
        {QStringLiteral("ExtractosDeContas"), RadioGroupTipo->ItemIndex() == 1},
        {QStringLiteral("ValorLimite"), SpinEditValor->value()},
        {QStringLiteral("AnoDoMapa"), Contexto().ano},
    };
    return p;
}

// Replaces the base class's print, because a table has to be filled before the query can be
// opened. The context is taken once, so that the whole print uses the same connections, year and
// mode.
void TFormMapaRecapitulativo::Imprimir()
{
    const ContextoMapa contexto = Contexto();
    try {
        // Asked before anything is created; a refusal ends the print without a message from here.
        if (!ConfirmarFormularioPortugues(ligacao(contexto, QStringLiteral("dbFirma")), kFormulario))
            return;
    } catch (const db::Error &e) {
        avisar(e.message(), this);
        return;
    }
    const PedidoMapa pedido = Pedido();
    const QString mapa = FicheiroMapa(pedido.nomeMapa);
    // The report file's presence is not checked in develop mode.
    if (!contexto.modoDevelop && !FicheiroExisteOuAvisa(contexto.ficheiro(mapa), this))
        return;

    TQueryMapas &q = QueryMapas();
    try {
        // The shared query is linked to the company database first, since the next line takes from
        // it the database in which the table is created.
        LigarQueryMapas(contexto, QStringLiteral("dbFirma"));
        db::Database &firma = q.database();
        // The any-journal flags as the table holds them now.
        FiltrosRecapitulativo filtros = m_filtros;
        // Only the two flags are taken from this fresh read; the rest of the filters stay as they
        // were when the dialog was shown.
        const FiltrosRecapitulativo agora = LerFiltrosRecapitulativo(ligacao(contexto, QStringLiteral("dbComum")));
        filtros.cliDiariosTodos = agora.cliDiariosTodos;
        filtros.forDiariosTodos = agora.forDiariosTodos;
        // Selection runs first, as the argument of the creation. Both finish before the query is
        // given its SQL and prepared.
        CriarTabelaRecapitulativo(firma, SeleccionarLinhasRecapitulativo(firma, Intervalos(), filtros));
        q.setSql(QueryRecapitulativo());
        q.Prepare();
        // A cancelled query leaves the dialog as it was, with nothing said.
        if (!AbrirQueryComProgresso(q, contexto))
            return;
    } catch (const ErroRecapitulativo &e) {
        // Each of the three handlers closes the shared query before the message, so that it is not
        // left open while the user reads.
        q.Close();
        avisar(e.message(), this);
        return;
    } catch (const ErroQueryMapas &e) {
        q.Close();
        avisar(e.message(), this);
        return;
    } catch (const db::Error &e) {
        q.Close();
        avisar(e.message(), this);
        return;
    }

    NomeMapa = pedido.nomeMapa;
    if (!PrepareReport(contexto, mapa, false, true))
        return;
    DefinirCategoria(QStringLiteral(" Opções deste mapa"));
    // The variables go in under the category just defined, after the report is prepared and before
    // it is shown.
    for (const auto &[nome, valor] : pedido.variaveis)
        frxReport1().variables().set(nome, valor);
    ShowReport(contexto, false);
}

void TFormMapaRecapitulativo::btnConfigurarClick()
{
    reject();
    // The tables page opens once this dialog's modal loop has ended.
    QTimer::singleShot(0, [] {
        if (Form1)
            Form1->ExecutarOpcao(kTagTabelaRecapitulativo);
    });
}

void TFormMapaRecapitulativo::DefinirValoresPorDefeito()
{
    CheckBoxCli->setChecked(true);
    CheckBoxFor->setChecked(true);
    ProporIntervalosDoPlano();
    // Emptied before the read: if that fails, the dialog goes on with default filters and not with
    // those of an earlier showing.
    m_filtros = FiltrosRecapitulativo();
    try {
        m_filtros = LerFiltrosRecapitulativo(ligacao(Contexto(), QStringLiteral("dbComum")));
    } catch (const db::Error &e) {
        avisar(e.message(), this);
    }
}

// Decides field by field. A text counts as untouched if it equals the proposal of one of the three
// charts for that same field, even if the user typed it. Changing only the first customer account
// therefore keeps that one, while the last one still follows the chart.
void TFormMapaRecapitulativo::ProporIntervalosDoPlano()
{
    PaisPlano plano = PaisPlano::Portugal;
    try {
        plano = PlanoDoFicheiro(ligacao(Contexto(), QStringLiteral("dbFirma")));
    } catch (const db::Error &) {
        // No company-year open: the print says so.
        return;
    }
    const IntervalosRecapitulativo proposta = IntervalosDoPlano(plano);
    // Pairs each edit with its member, so that a first account is compared only with first
    // accounts and a last one only with last ones.
    const std::pair<QLineEdit *, QString IntervalosRecapitulativo::*> campos[] = {
        {EditCliIni, &IntervalosRecapitulativo::cliIni},
        {EditCliFim, &IntervalosRecapitulativo::cliFim},
        {EditForIni, &IntervalosRecapitulativo::forIni},
        {EditForFim, &IntervalosRecapitulativo::forFim},
    };
    for (const auto &[edit, campo] : campos)
        for (const PaisPlano p : {PaisPlano::Portugal, PaisPlano::Angola, PaisPlano::Mocambique})
            if (edit->text() == IntervalosDoPlano(p).*campo) {
                edit->setText(proposta.*campo);
                break;
            }
}

// The keyboard starts on the print button, as the ranges already hold a proposal.
QWidget *TFormMapaRecapitulativo::CampoInicial() const
{
    return btnImprimir;
}

// The yearly value is not reset and keeps what was last entered.
void TFormMapaRecapitulativo::RepoeOpcoes()
{
    RadioGroupTipo->SetItemIndex(0);
}
