#include "reports/statements/form_mapa_iva_mes.h"

#include "core/companies/formulario_portugues.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

TFormMapaIvaMes *FormMapaIvaMes = nullptr;

namespace
{

TFormMapaDemonstracao::Definicao definicaoIvaMes()
{
    TFormMapaDemonstracao::Definicao d;
    d.cabecalho = QStringLiteral("Declaração Periódica de IVA - Quadro 06");
    d.topicoAjuda = QStringLiteral("Mapas_IVA");
    d.tituloNotas = QStringLiteral("Análise da Tabela de IVA Periódico");
    d.etiquetaNotas = QStringLiteral("Análise da Tabela de IVA Periódico");
    d.regras = {QStringLiteral("Contas não existentes no quadro "), false};
    d.tabela = {2, 0};
    return d;
}

} // namespace

TFormMapaIvaMes::TFormMapaIvaMes(QWidget *parent) : TFormMapaDemonstracao(definicaoIvaMes(), parent)
{
    setObjectName(QStringLiteral("FormMapaIvaMes"));

    auto *label = new QLabel(QStringLiteral("&Periodo referente à Declaração do IVA"), GroupBoxPeriodo);
    ComboBoxMes = new QComboBox(GroupBoxPeriodo);
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    ComboBoxMes->addItems(ItensPeriodoIva());
    label->setBuddy(ComboBoxMes);
    auto *lp = new QVBoxLayout(GroupBoxPeriodo);
    lp->addWidget(label);
    lp->addWidget(ComboBoxMes);

    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), this);
    opcoes->setObjectName(QStringLiteral("GroupBoxOpcoes"));
    CheckBoxQuadro06A =
        new QCheckBox(QStringLiteral("Imprimir Quadro 06-A ( imprime numa página em separado )"), opcoes);
    CheckBoxQuadro06A->setObjectName(QStringLiteral("CheckBoxQuadro06A"));
    auto *lo = new QVBoxLayout(opcoes);
    lo->addWidget(CheckBoxQuadro06A);
    qobject_cast<QVBoxLayout *>(layout())->insertWidget(layout()->indexOf(GroupBoxPeriodo) + 1, opcoes);
    grupos() << opcoes;

    m_instancia.Tomar(FormMapaIvaMes, this, QStringLiteral("TFormMapaIvaMes"), AccaoDialogoModal(this));
}

void TFormMapaIvaMes::DefinirValoresPorDefeito()
{
    ComboBoxMes->setCurrentIndex(ItemIvaDoPeriodo(Fontes().contexto.mes));
}

QWidget *TFormMapaIvaMes::CampoInicial() const
{
    return ComboBoxMes;
}

std::vector<LinhaDefinicao> TFormMapaIvaMes::LinhasDaTabela()
{
    std::vector<LinhaDefinicao> linhas;
    if (db::Database *comum = Fontes().comum)
        for (const LinhaTabIvaMes &l : LerTabIvaMes(*comum))
            linhas.push_back({QString::number(l.codigo), l.listas});
    return linhas;
}

QStringList TFormMapaIvaMes::NotasDaTabela()
{
    db::Database *comum = Fontes().comum;
    const QStringList invalidos = comum ? CodigosInvalidosIvaMes(LerTabIvaMes(*comum)) : QStringList();
    if (invalidos.isEmpty())
        return {};
    return {QStringLiteral("Quadros fora do intervalo de 1 a 110, não impressos: ") +
                invalidos.join(QStringLiteral(", ")),
            QString()};
}

void TFormMapaIvaMes::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    if (f.firma && !ConfirmarFormularioPortugues(*f.firma, QStringLiteral("A Declaração Periódica de IVA")))
        return;
    const int item = ComboBoxMes->currentIndex();
    VariaveisMapa variaveis;
    try {
        db::Database &comum = f.Comum();
        const PlanosDemonstracao planos = Planos(false);
        const CelulasMapa celulas = CalcularIvaMes(planos.actual, LerTabIvaMes(comum), MesesDoItemIva(item));
        variaveis = VariaveisIvaMes(TituloIvaMes(item, f.contexto.ano), CheckBoxQuadro06A->isChecked(), celulas);
    } catch (const db::Error &e) {
        AvisarErro(e.message());
        return;
    }
    ImprimirCelulas(QStringLiteral("MapaIvaMes"), variaveis);
    ComboBoxMes->setFocus();
}
