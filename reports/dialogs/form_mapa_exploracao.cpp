#include "reports/dialogs/form_mapa_exploracao.h"

#include "core/main_window/registo_opcoes.h"
#include "reports/runner/nomes_periodos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormMapaExploracao *FormMapaExploracao = nullptr;

PedidoMapa PedidoExploracao(const OpcoesExploracao &o)
{
    const int mes = qBound(1, o.mesLimite, 12);
    PedidoMapa p;
    p.nomeMapa = QStringLiteral("MapaExploracao");
    if (o.milhares)
        p.nomeQuery = p.nomeMapa + QStringLiteral("Milhares");
    p.parametros = {{QStringLiteral("Par_MesLim"), mes}};
    p.variaveis = {
        {QStringLiteral("Titulo do Mapa"), QStringLiteral("Mapa de Exploração")},
        {QStringLiteral("Mes do Mapa"), QString::number(o.ano)},
        {QStringLiteral("MesLimite"), mes},
    };
    // The accounts of the statement are fixed.
    for (const char *conta : {"31", "32", "33", "34", "35", "36", "38"})
        p.variaveis << qMakePair(QStringLiteral("Usar ") + QLatin1String(conta), QVariant(false));
    p.variaveis << qMakePair(QStringLiteral("Usar 61"), QVariant(true))
                << qMakePair(QStringLiteral("InverterSinal"), QVariant(o.inverterSinal))
                << qMakePair(QStringLiteral("ValoresEmMilhares"), QVariant(o.milhares))
                << qMakePair(QStringLiteral("Angola"), QVariant(true));
    return p;
}

TFormMapaExploracao::TFormMapaExploracao(QWidget *parent)
    : TFormMapaConsulta(QStringLiteral("Mapa de Exploração"), QStringLiteral("Mapas"), parent)
{
    setObjectName(QStringLiteral("FormMapaExploracao"));

    auto *grupoMes = new QGroupBox(corpo());
    ComboBoxMes = new QComboBox(grupoMes);
    ComboBoxMes->setObjectName(QStringLiteral("ComboBoxMes"));
    for (int m = 1; m <= 12; ++m)
        ComboBoxMes->addItem(NomePeriodo(m), m);
    auto *labelMes = new QLabel(QStringLiteral("&Limitar ao mês de"), grupoMes);
    labelMes->setBuddy(ComboBoxMes);
    CheckBoxInverter = new QCheckBox(QStringLiteral("Inverter o sinal nos \"Resultados\""), grupoMes);
    CheckBoxInverter->setObjectName(QStringLiteral("CheckBoxInverter"));
    CheckBoxMilhares = new QCheckBox(QStringLiteral("Valores em milhares"), grupoMes);
    CheckBoxMilhares->setObjectName(QStringLiteral("CheckBoxMilhares"));
    auto *g = new QVBoxLayout(grupoMes);
    auto *linhaMes = new QHBoxLayout;
    linhaMes->addWidget(labelMes);
    linhaMes->addWidget(ComboBoxMes);
    g->addLayout(linhaMes);
    g->addWidget(CheckBoxInverter);
    g->addWidget(CheckBoxMilhares);

    HTMLabel1 = new QLabel(corpo());
    HTMLabel1->setObjectName(QStringLiteral("HTMLabel1"));
    HTMLabel1->setWordWrap(true);
    HTMLabel1->setTextFormat(Qt::RichText);
    HTMLabel1->setText(QStringLiteral("<br>NOTA:<br><br>Não são considerados valores já lançados nas contas de "
                                      "Resultados, nem valores a inputar à conta 86."));

    auto *l = new QVBoxLayout(corpo());
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(grupoMes);
    l->addWidget(HTMLabel1);
    m_grupos = {grupoMes};

    m_instancia.Tomar(FormMapaExploracao, this, QStringLiteral("TFormMapaExploracao"), AccaoDialogoModal(this));
}

OpcoesExploracao TFormMapaExploracao::Opcoes() const
{
    OpcoesExploracao o;
    o.mesLimite = ComboBoxMes->currentIndex() + 1;
    o.inverterSinal = CheckBoxInverter->isChecked();
    o.milhares = CheckBoxMilhares->isChecked();
    o.ano = Contexto().ano;
    return o;
}

PedidoMapa TFormMapaExploracao::Pedido() const
{
    return PedidoExploracao(Opcoes());
}

void TFormMapaExploracao::DefinirValoresPorDefeito()
{
    // The opening opens on January, the adjustments and the closing on
    // December: a month is always chosen.
    ComboBoxMes->setCurrentIndex(qBound(1, Contexto().mes, 12) - 1);
}

QWidget *TFormMapaExploracao::CampoInicial() const
{
    return btnImprimir;
}

QWidget *TFormMapaExploracao::CampoAposImprimir() const
{
    return btnSair;
}
