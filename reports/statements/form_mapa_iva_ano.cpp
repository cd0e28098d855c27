#include "reports/statements/form_mapa_iva_ano.h"

#include "core/companies/formulario_portugues.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

TFormMapaIvaAno *FormMapaIvaAno = nullptr;

namespace
{

TFormMapaDemonstracao::Definicao definicaoIvaAno()
{
    TFormMapaDemonstracao::Definicao d;
    d.cabecalho = QStringLiteral("Declaração Anual de IVA - Anexo L");
    d.tituloGrupo = QStringLiteral(" Meses a incluir para o calculo da Declaração ");
    d.topicoAjuda = QStringLiteral("Mapas_IVA");
    d.tituloNotas = QStringLiteral("Análise da Tabela de IVA Periódico");
    d.etiquetaNotas = QStringLiteral("Análise da Tabela Anual do IVA");
    d.regras = {QStringLiteral("Contas não existentes no quadro "), false};
    d.tabela = {3, 0};
    return d;
}

QSpinBox *mes(QWidget *pai, const char *nome)
{
    auto *s = new QSpinBox(pai);
    s->setObjectName(QString::fromLatin1(nome));
    s->setRange(0, 14);
    return s;
}

} // namespace

TFormMapaIvaAno::TFormMapaIvaAno(QWidget *parent) : TFormMapaDemonstracao(definicaoIvaAno(), parent)
{
    setObjectName(QStringLiteral("FormMapaIvaAno"));

    SpinEditMesIni1 = mes(GroupBoxPeriodo, "SpinEditMesIni1");
    SpinEditMesFim1 = mes(GroupBoxPeriodo, "SpinEditMesFim1");
    SpinEditMesIni2 = mes(GroupBoxPeriodo, "SpinEditMesIni2");
    SpinEditMesFim2 = mes(GroupBoxPeriodo, "SpinEditMesFim2");
    SpinEditMesIni3 = mes(GroupBoxPeriodo, "SpinEditMesIni3");
    SpinEditMesFim3 = mes(GroupBoxPeriodo, "SpinEditMesFim3");
    const std::tuple<QString, QSpinBox *, QSpinBox *> linhas[] = {
        {QStringLiteral("Meses para o calculo normal de Declaração:   De"), SpinEditMesIni1, SpinEditMesFim1},
        {QStringLiteral("Meses para Activo Imobilizado (Operações Activas):   De"), SpinEditMesIni2, SpinEditMesFim2},
        {QStringLiteral("Meses para Activo Imobilizado (Operações Passivas):   De"), SpinEditMesIni3, SpinEditMesFim3},
    };
    auto *g = new QGridLayout(GroupBoxPeriodo);
    int linha = 0;
    for (const auto &[texto, de, ate] : linhas) {
        g->addWidget(new QLabel(texto, GroupBoxPeriodo), linha, 0, Qt::AlignRight);
        g->addWidget(de, linha, 1);
        g->addWidget(new QLabel(QStringLiteral("a"), GroupBoxPeriodo), linha, 2);
        g->addWidget(ate, linha, 3);
        ++linha;
    }

    m_instancia.Tomar(FormMapaIvaAno, this, QStringLiteral("TFormMapaIvaAno"), AccaoDialogoModal(this));
}

void TFormMapaIvaAno::DefinirValoresPorDefeito()
{
    const MesesIvaAno defeito;
    SpinEditMesIni1->setValue(defeito.normal.mesIni);
    SpinEditMesFim1->setValue(defeito.normal.mesFim);
    SpinEditMesIni2->setValue(defeito.activas.mesIni);
    SpinEditMesFim2->setValue(defeito.activas.mesFim);
    SpinEditMesIni3->setValue(defeito.passivas.mesIni);
    SpinEditMesFim3->setValue(defeito.passivas.mesFim);
}

MesesIvaAno TFormMapaIvaAno::Meses() const
{
    MesesIvaAno m;
    m.normal = {SpinEditMesIni1->value(), SpinEditMesFim1->value()};
    m.activas = {SpinEditMesIni2->value(), SpinEditMesFim2->value()};
    m.passivas = {SpinEditMesIni3->value(), SpinEditMesFim3->value()};
    return m;
}

std::vector<LinhaDefinicao> TFormMapaIvaAno::LinhasDaTabela()
{
    std::vector<LinhaDefinicao> linhas;
    if (db::Database *comum = Fontes().comum)
        for (const LinhaTabIvaAno &l : LerTabIvaAno(*comum))
            linhas.push_back({l.codigo, l.listas});
    return linhas;
}

QStringList TFormMapaIvaAno::NotasDaTabela()
{
    db::Database *comum = Fontes().comum;
    const QStringList invalidos = comum ? CodigosInvalidosIvaAno(LerTabIvaAno(*comum)) : QStringList();
    if (invalidos.isEmpty())
        return {};
    return {QStringLiteral("Códigos sem um campo de 01 a 99, não impressos: ") + invalidos.join(QStringLiteral(", ")),
            QString()};
}

void TFormMapaIvaAno::BtnImprimirClick()
{
    const FontesDemonstracao f = Fontes();
    if (f.firma && !ConfirmarFormularioPortugues(*f.firma, QStringLiteral("A Declaração Anual de IVA (Anexo L)")))
        return;
    VariaveisMapa variaveis;
    try {
        db::Database &comum = f.Comum();
        const PlanosDemonstracao planos = Planos(false);
        const CelulasMapa celulas = CalcularIvaAno(planos.actual, LerTabIvaAno(comum), Meses());
        variaveis = VariaveisIvaAno(TituloIvaAno(f.contexto.ano), celulas);
    } catch (const db::Error &e) {
        AvisarErro(e.message());
        return;
    }
    ImprimirCelulas(QStringLiteral("MapaIvaAno"), variaveis);
}
