/*
 * Builds the print dialog for table 04 of annex A and prints it. opcoes() hands the base form its
 * texts, definition table and field names, and the constructor adds four check boxes for the
 * results rows. On print the boxes become an OpcoesBalA04, CalcularBalA04 turns the current year's
 * accounts into rows, and the base form sends them to the report with the title and year. A
 * database error during the calculation ends in a message and nothing is printed.
 */
#include "reports/statements/form_mapa_bal_a04.h"

#include "core/companies/formulario_portugues.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSpinBox>

TFormMapaBalA04 *FormMapaBalA04 = nullptr;

namespace
{

// Being a free function, it can run before the base form exists, as the constructor's initialiser
// list needs.
TFormMapaDemonstracaoTabela::Configuracao opcoes()
{
    TFormMapaDemonstracaoTabela::Configuracao o;
    o.dialogo.cabecalho = QStringLiteral("IES - Balanço - Anexo A - Quadro 04");
    o.dialogo.tituloGrupo = QStringLiteral(" Opções ");
    o.dialogo.topicoAjuda = QStringLiteral("Mapas_Balancos");
    o.dialogo.tituloNotas = QStringLiteral("Análise da Tabela do Balanço");
    o.dialogo.etiquetaNotas = QStringLiteral("Análise da Tabela do Balanço");
    o.dialogo.regras = {QStringLiteral("Contas não existentes no quadro \r\n   "), false};
    // Group 3, item 1: where btnConfigurarClick takes the user in the main window to edit this
    // table.
    o.dialogo.tabela = {3, 1};
    o.tabela = &DefinicaoBalA04();
    o.campoNome = QStringLiteral("A4_Descritivo");
    o.camposListas = {QStringLiteral("A4_contasSD_AB"), QStringLiteral("A4_contasSC_AB"),
                      QStringLiteral("A4_contasSD_AA"), QStringLiteral("A4_contasSC_AA")};
    o.mesPorDefeito = 14;
    o.espelho = &TDM::mQ_TabBalA04;
    return o;
}

QCheckBox *caixa(QWidget *pai, const char *nome, const QString &texto, bool marcada)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    c->setChecked(marcada);
    return c;
}

} // namespace

TFormMapaBalA04::TFormMapaBalA04(QWidget *parent) : TFormMapaDemonstracaoTabela(opcoes(), parent)
{
    setObjectName(QStringLiteral("FormMapaBalA04"));
    auto *g = new QGridLayout;
    CheckBoxResTraNegativos =
        caixa(GroupBoxPeriodo, "CheckBoxResTraNegativos", QStringLiteral("Resultados Transitados negativos"), false);
    CheckBoxResTraInverter = caixa(GroupBoxPeriodo, "CheckBoxResTraInverter", QStringLiteral("Inverter contas"), true);
    CheckBoxResCorNegativos =
        caixa(GroupBoxPeriodo, "CheckBoxResCorNegativos", QStringLiteral("Resultados Correntes negativos"), false);
    CheckBoxResCorInverter = caixa(GroupBoxPeriodo, "CheckBoxResCorInverter", QStringLiteral("Inverter contas"), true);
    g->addWidget(CheckBoxResTraNegativos, 0, 0);
    g->addWidget(CheckBoxResTraInverter, 0, 1);
    g->addWidget(CheckBoxResCorNegativos, 1, 0);
    g->addWidget(CheckBoxResCorInverter, 1, 1);
    layoutOpcoes()->addLayout(g);
    // setChecked does not emit clicked, so the first enabled state has to be set by hand: both
    // options start off, so both Inverter boxes start disabled though ticked.
    CheckBoxResTraNegativosClick();
    for (QCheckBox *c : {CheckBoxResTraNegativos, CheckBoxResCorNegativos})
        connect(c, &QCheckBox::clicked, this, &TFormMapaBalA04::CheckBoxResTraNegativosClick);

    m_instancia.Tomar(FormMapaBalA04, this, QStringLiteral("TFormMapaBalA04"), AccaoDialogoModal(this));
}

void TFormMapaBalA04::CheckBoxResTraNegativosClick()
{
    CheckBoxResTraInverter->setEnabled(CheckBoxResTraNegativos->isChecked());
    CheckBoxResCorInverter->setEnabled(CheckBoxResCorNegativos->isChecked());
}

// The order follows the members of OpcoesBalA04. A disabled Inverter box still reports its tick,
// so the untouched form gives {false, true, false, true}.
OpcoesBalA04 TFormMapaBalA04::Opcoes() const
{
    return {CheckBoxResTraNegativos->isChecked(), CheckBoxResTraInverter->isChecked(),
            CheckBoxResCorNegativos->isChecked(), CheckBoxResCorInverter->isChecked()};
}

void TFormMapaBalA04::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    if (f.firma && !ConfirmarFormularioPortugues(*f.firma, QStringLiteral("O Balanço do Anexo A da IES")))
        return;
    std::vector<LinhaDemonstracao> linhas;
    int avisos = 0;
    try {
        db::Database &comum = f.Comum();
        // Planos(false) leaves the previous year unread. With no company open it throws, and the
        // catch below reports it.
        linhas = CalcularBalA04(comum, Planos(false).actual, SpinEditMesFim1->value(), Opcoes(), &avisos);
    } catch (const db::Error &e) {
        AvisarErro(e.message());
        return;
    }
    // Reached only after a successful calculation: two rows turned negative give two beeps, none
    // gives silence.
    for (int i = 0; i < avisos; ++i)
        BeepAviso();
    VariaveisMapa variaveis;
    variaveis << qMakePair(QStringLiteral("Titulo do Mapa"), QVariant(TituloAno(f.contexto.ano)));
    variaveis << qMakePair(QStringLiteral("Ano do Mapa"), QVariant(f.contexto.ano));
    ImprimirTabela(QStringLiteral("MapaBalA04"), linhas, variaveis);
}
