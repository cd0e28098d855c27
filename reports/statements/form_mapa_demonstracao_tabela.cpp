#include "reports/statements/form_mapa_demonstracao_tabela.h"

#include "core/database/tdm.h"
#include "core/main_window/radio_group.h"
#include "platform/db/error.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFormMapaDemonstracaoTabela::TFormMapaDemonstracaoTabela(const Configuracao &opcoes, QWidget *parent)
    : TFormMapaDemonstracao(opcoes.dialogo, parent), m_definicaoTabela(opcoes)
{
    auto *l = new QVBoxLayout(GroupBoxPeriodo);
    auto *mes = new QHBoxLayout;
    mes->addWidget(new QLabel(QStringLiteral("Mês de referência para o calculo do mapa:"), GroupBoxPeriodo));
    SpinEditMesFim1 = new QSpinBox(GroupBoxPeriodo);
    SpinEditMesFim1->setObjectName(QStringLiteral("SpinEditMesFim1"));
    SpinEditMesFim1->setRange(0, 14);
    mes->addWidget(SpinEditMesFim1);
    mes->addStretch();
    l->addLayout(mes);
    if (!opcoes.itensTipo.isEmpty()) {
        RadioGroupBalTipo = new TRadioGroup(QString(), opcoes.itensTipo, 0, GroupBoxPeriodo);
        RadioGroupBalTipo->setObjectName(QStringLiteral("RadioGroupBalTipo"));
        RadioGroupBalTipo->SetItemIndex(0);
        l->addWidget(RadioGroupBalTipo);
    }
    m_opcoes = new QVBoxLayout;
    l->addLayout(m_opcoes);
}

QString TFormMapaDemonstracaoTabela::TipoDoMapa() const
{
    return !RadioGroupBalTipo || RadioGroupBalTipo->ItemIndex() == 0 ? QStringLiteral("Individual")
                                                                     : m_definicaoTabela.tipoConsolidado;
}

std::vector<LinhaDefinicao> TFormMapaDemonstracaoTabela::LinhasDaTabela()
{
    db::Database *comum = Fontes().comum;
    if (!comum)
        return {};
    return LinhasParaVerificar(*comum, m_definicaoTabela.tabela->tabela, m_definicaoTabela.tabela->campoOrdem,
                               m_definicaoTabela.campoNome, m_definicaoTabela.camposListas);
}

void TFormMapaDemonstracaoTabela::DefinirValoresPorDefeito()
{
    SpinEditMesFim1->setValue(m_definicaoTabela.mesPorDefeito);
}

void TFormMapaDemonstracaoTabela::AposFechar()
{
    if (!DM || !m_definicaoTabela.espelho)
        return;
    db::QueryCursor &espelho = DM->*m_definicaoTabela.espelho;
    if (espelho.isOpen())
        espelho.refreshKeepPosition();
}

bool TFormMapaDemonstracaoTabela::ImprimirTabela(const QString &nomeMapa, const std::vector<LinhaDemonstracao> &linhas,
                                                 const VariaveisMapa &variaveis)
{
    try {
        const ContextoMapa contexto = Fontes().contexto;
        TQueryMapas &q = QueryMapas();
        LigarQueryMapas(contexto, QStringLiteral("dbFirma"));
        GravarNewTable1(q.database(), *m_definicaoTabela.tabela, linhas);
        q.setSql(ConsultaNewTable1(*m_definicaoTabela.tabela));
        q.Open();
    } catch (const db::Error &e) {
        AvisarErro(e.message());
        return false;
    } catch (const ErroQueryMapas &e) {
        AvisarErro(e.message());
        return false;
    }
    return ImprimirCelulas(nomeMapa, variaveis);
}

void TFormMapaDemonstracaoTabela::ImprimirDemonstracao(CalculoDemonstracao calcular, const QString &nomeMapa,
                                                       bool comPeriodo)
{
    const FontesDemonstracao f = Fontes();
    const int mes = SpinEditMesFim1->value();
    std::vector<LinhaDemonstracao> linhas;
    try {
        db::Database &comum = f.Comum();
        linhas = calcular(comum, Planos(true), mes);
    } catch (const db::Error &e) {
        AvisarErro(e.message());
        return;
    }
    VariaveisMapa variaveis;
    if (comPeriodo) {
        variaveis << qMakePair(QStringLiteral("Titulo do Mapa"), QVariant(TituloAnoPeriodo(f.contexto.ano, mes)));
        variaveis << qMakePair(QStringLiteral("Tipo do Mapa"), QVariant(TipoDoMapa()));
    } else {
        variaveis << qMakePair(QStringLiteral("Titulo do Mapa"), QVariant(TituloAno(f.contexto.ano)));
    }
    variaveis << qMakePair(QStringLiteral("Ano do Mapa"), QVariant(f.contexto.ano));
    ImprimirTabela(nomeMapa, linhas, variaveis);
}
