// The list tabs of the tables frame: movement types, journals and the
// automated-entry groups with their lines.
#include "core/database/tdm.h"
#include "core/dialogs/form_apagar_item_seguro.h"
#include "core/helpers/ui_helpers.h"
#include "ledger/charts/aspecto_tipos_lancamento.h"
#include "reports/tables/form_tab_dia_inserir.h"
#include "reports/tables/form_tab_lan_auto_grupo.h"
#include "reports/tables/form_tab_lan_auto_linha.h"
#include "reports/tables/form_tab_mov_inserir.h"
#include "reports/tables/frame_tabelas.h"
#include "reports/tables/grelha_tabela.h"
#include "reports/tables/regras_tabelas.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace
{

using K = db::CursorColumn::Kind;
const auto kDireita = Qt::AlignRight | Qt::AlignVCenter;
const auto kEsquerda = Qt::AlignLeft | Qt::AlignVCenter;

QList<db::CursorColumn> colunasTiposMovimento()
{
    return {{QStringLiteral("LanCodigo"), QStringLiteral("Código"), 50, kDireita, K::Integer},
            {QStringLiteral("LanComent"), QStringLiteral("Descrição na selecção"), 200},
            {QStringLiteral("LanDescri"), QStringLiteral("Descrição no documento"), 200},
            {QStringLiteral("LanAuto"), QStringLiteral("Tipo"), 55},
            {QStringLiteral("LanConta1"), QStringLiteral("Contrapartida"), 100},
            {QStringLiteral("LanPerIva1"), QStringLiteral("IVA"), 45, kDireita, K::Integer},
            {QStringLiteral("LanContaIva1"), QStringLiteral("Conta IVA"), 100}};
}

// "Auto" or "Normal"; the rate as a percentage, blank when there is none.
QVariant aspectoTipoMovimento(const LinhaDaGrelha &linha, const QString &campo, int role)
{
    const bool automatico = linha.booleano(QStringLiteral("LanAuto"));
    const qint64 taxa = linha.inteiro(QStringLiteral("LanPerIva1"));
    if (role == Qt::DisplayRole) {
        if (campo == QLatin1String("LanAuto"))
            return automatico ? QStringLiteral("Auto") : QStringLiteral("Normal");
        if (campo == QLatin1String("LanPerIva1"))
            return taxa == 0 ? QString() : QString::number(taxa) + QLatin1Char('%');
        return {};
    }
    return AspectoTipoLancamento(campo, role, automatico, taxa, linha.booleano(QStringLiteral("LanIva50")));
}

// The company a group is kept for, "Todas" for every company.
QVariant aspectoGrupo(const LinhaDaGrelha &linha, const QString &campo, int role)
{
    if (role != Qt::DisplayRole || campo != QLatin1String("AT_SoFirmaX"))
        return {};
    const qint64 firma = linha.inteiro(campo);
    return firma == 0 ? QStringLiteral("Todas") : QString::number(firma);
}

DialogoTabela *dialogoDoTag(int tag)
{
    switch (tag / 10) {
    case 1:
        return FormTabMovInserir;
    case 2:
        return FormTabDiaInserir;
    case 3:
        return FormTabLanAutoGrupo;
    case 4:
        return FormTabLanAutoLinha;
    default:
        return nullptr;
    }
}

// The mirror a list tab's button works on, by the button's Tag.
db::QueryCursor &espelhoDoTag(int tag)
{
    switch (tag / 10) {
    case 1:
        return DM->mQ_TabLan;
    case 2:
        return DM->mQ_TabDia;
    case 3:
        return DM->mQ_TabAutoTit;
    default:
        return DM->mQ_TabAutoDet;
    }
}

// The editable table a list tab's button works on.
db::Cursor &tabelaDoTag(int tag)
{
    switch (tag / 10) {
    case 1:
        return DM->tbTabLan;
    case 2:
        return DM->tbTabDia;
    case 3:
        return DM->tbTabAutoTit;
    default:
        return DM->tbTabAutoDet;
    }
}

} // namespace

QPushButton *TFrameTabelas::botao(QWidget *pai, const QString &texto, int tag)
{
    auto *b = new QPushButton(texto, pai);
    b->setProperty("Tag", tag);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, tag] {
        if (tag >= 100)
            ImprimirTabela(tag);
        else if (tag % 10 == 3)
            TabelaDelete(tag);
        else
            TabelaInsert(tag);
    });
    m_botoes << b;
    return b;
}

QWidget *TFrameTabelas::criarAbaLista(int aba)
{
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);
    const bool movimentos = aba == 1;
    auto *grelha =
        movimentos ? new GrelhaTabela(DM->mQ_TabLan, colunasTiposMovimento(), QString(), pagina)
                   : new GrelhaTabela(DM->mQ_TabDia,
                                      {{QStringLiteral("DiaCod"), QStringLiteral("Código"), 60, kDireita, K::Integer},
                                       {QStringLiteral("DiaDes"), QStringLiteral("Descrição"), 300}},
                                      QString(), pagina);
    const int base = aba * 10;
    grelha->Tag = base + 1;
    connect(grelha, &GrelhaTabela::activada, this, [this, base] { TabelaInsert(base + 1); });
    if (movimentos) {
        grelha->modelo()->setAspecto(aspectoTipoMovimento);
        DBGridEhTabLan = grelha;
    } else {
        DBGridEhTabDia = grelha;
    }
    layout->addWidget(grelha);

    auto *botoes = new QHBoxLayout;
    auto *editar = botao(pagina, QStringLiteral("&Emendar"), base + 1);
    auto *inserir = botao(pagina, QStringLiteral("&Inserir"), base + 2);
    auto *apagar = botao(pagina, QStringLiteral("Apagar"), base + 3);
    auto *imprimir = botao(pagina, QStringLiteral("Imprimir"), aba * 100 + 1);
    for (QPushButton *b : {editar, inserir, apagar, imprimir})
        botoes->addWidget(b);
    (movimentos ? btnTabMovEdit : btnTabDiarioEdit) = editar;
    (movimentos ? btnTabMovIns : btnTabDiarioIns) = inserir;
    (movimentos ? btnTabMovDel : btnTabDiarioDel) = apagar;
    (movimentos ? btnTabMovImp : btnTabDiarioImp) = imprimir;

    // Hidden: both tables stay in code order, which the dialogs' look-ups need.
    auto *ordem = new QGroupBox(QStringLiteral(" Ordem "), pagina);
    auto *lo = new QHBoxLayout(ordem);
    for (int item = 0; item < 2; ++item) {
        auto *r = new QRadioButton(item == 0 ? QStringLiteral("Código") : QStringLiteral("Descrição"), ordem);
        r->setChecked(item == 0);
        connect(r, &QRadioButton::clicked, this, [this, aba, item] { RadioGroupOrdemTabelas(aba, item); });
        lo->addWidget(r);
    }
    ordem->hide();
    RadioGroupOrdem[aba - 1] = ordem;
    botoes->addWidget(ordem);
    botoes->addStretch();

    db::QueryCursor &espelho = movimentos ? DM->mQ_TabLan : DM->mQ_TabDia;
    auto *primeiro = new QPushButton(QStringLiteral("|<"), pagina);
    auto *ultimo = new QPushButton(QStringLiteral(">|"), pagina);
    connect(primeiro, &QPushButton::clicked, this, [&espelho] {
        if (espelho.isOpen())
            espelho.first();
    });
    connect(ultimo, &QPushButton::clicked, this, [&espelho] {
        if (espelho.isOpen())
            espelho.last();
    });
    auto *ajuda = new QPushButton(QStringLiteral("Ajuda"), pagina);
    ajuda->setProperty("Tag", aba);
    connect(ajuda, &QPushButton::clicked, this, [this, aba] { Ajuda(aba); });
    for (QPushButton *b : {primeiro, ultimo, ajuda}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    layout->addLayout(botoes);
    return pagina;
}

QWidget *TFrameTabelas::criarAbaAutomaticos()
{
    auto *pagina = new QWidget;
    auto *divisor = new QSplitter(Qt::Vertical, pagina);

    auto *cima = new QWidget(divisor);
    auto *lc = new QVBoxLayout(cima);
    DBGridEhTabAutTit =
        new GrelhaTabela(DM->mQ_TabAutoTit,
                         {{QStringLiteral("AT_Codigo"), QStringLiteral("Codigo"), 60, kDireita, K::Integer},
                          {QStringLiteral("AT_Descricao"), QStringLiteral("Descrição"), 360},
                          {QStringLiteral("AT_SoFirmaX"), QStringLiteral("Firma"), 60, kDireita}},
                         QStringLiteral("  Grupos de lançamentos automatizados"), cima);
    DBGridEhTabAutTit->Tag = 31;
    DBGridEhTabAutTit->modelo()->setAspecto(aspectoGrupo);
    connect(DBGridEhTabAutTit, &GrelhaTabela::activada, this, [this] { TabelaInsert(31); });
    lc->addWidget(DBGridEhTabAutTit);
    auto *bc = new QHBoxLayout;
    bc->addWidget(botao(cima, QStringLiteral("&Emendar grupo"), 31));
    bc->addWidget(botao(cima, QStringLiteral("&Novo grupo"), 32));
    bc->addWidget(botao(cima, QStringLiteral("Apagar grupo"), 33));
    bc->addWidget(botao(cima, QStringLiteral("Imprimir"), 301));
    bc->addStretch();
    lc->addLayout(bc);

    auto *baixo = new QWidget(divisor);
    auto *lb = new QVBoxLayout(baixo);
    DBGridEhTabAutDet =
        new GrelhaTabela(DM->mQ_TabAutoDet,
                         {{QStringLiteral("AD_ContaD"), QStringLiteral("Conta Origem"), 110},
                          {QStringLiteral("AD_ContaC"), QStringLiteral("Conta Destino"), 110},
                          {QStringLiteral("AD_Descricao"), QStringLiteral("Descrição"), 240},
                          {QStringLiteral("AD_Saldar"), QStringLiteral("Saldar"), 50, Qt::AlignCenter, K::Bool},
                          {QStringLiteral("AD_Valor"), QStringLiteral("Valor"), 100, kDireita, K::Money}},
                         DM->CabecalhoDetalhesAuto.isEmpty() ? QStringLiteral(" ") : DM->CabecalhoDetalhesAuto, baixo);
    DBGridEhTabAutDet->Tag = 41;
    connect(DBGridEhTabAutDet, &GrelhaTabela::activada, this, [this] { TabelaInsert(41); });
    lb->addWidget(DBGridEhTabAutDet);
    auto *bb = new QHBoxLayout;
    bb->addWidget(botao(baixo, QStringLiteral("&Emendar linha"), 41));
    bb->addWidget(botao(baixo, QStringLiteral("&Inserir linha"), 42));
    bb->addWidget(botao(baixo, QStringLiteral("Apagar linha"), 43));
    bb->addStretch();
    lb->addLayout(bb);

    divisor->setStretchFactor(0, 40);
    divisor->setStretchFactor(1, 60);
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(divisor);
    return pagina;
}

void TFrameTabelas::actualizarBotoesLinhas()
{
    // A line belongs to a group: with no group there is nowhere to put one.
    if (QPushButton *b = Botao(42))
        b->setEnabled(DM->mQ_TabAutoTit.isOpen() && !DM->mQ_TabAutoTit.isEmpty());
}

void TFrameTabelas::RadioGroupOrdemTabelas(int aba, int item)
{
    if (aba < 1 || aba > 2)
        return;
    const auto radios = RadioGroupOrdem[aba - 1]->findChildren<QRadioButton *>();
    if (item >= 0 && item < radios.size())
        radios[item]->setChecked(true);
    db::Cursor &t = aba == 1 ? DM->tbTabLan : DM->tbTabDia;
    const QString campo = aba == 1 ? (item == 1 ? QStringLiteral("LanDescri") : QStringLiteral("LanCodigo"))
                                   : (item == 1 ? QStringLiteral("DiaDes") : QStringLiteral("DiaCod"));
    if (t.indexFields() == QStringList{campo} || t.state() != db::CursorState::Browse)
        return;
    t.setIndexFields({campo});
    if (t.isOpen())
        t.refresh();
}

void TFrameTabelas::TabelaInsert(int tag)
{
    DialogoTabela *dialogo = dialogoDoTag(tag);
    if (!dialogo || !DM->DatabaseComum.Connected())
        return;
    carregarAba(tag / 10 == 4 ? 3 : tag / 10);
    const bool inserir = tag % 2 == 0;
    db::QueryCursor &espelho = espelhoDoTag(tag);
    if (!inserir && espelho.isEmpty())
        return;
    if (tag == 42 && DM->mQ_TabAutoTit.isEmpty())
        return;
    // The table the dialog writes stands on the list's row.
    DM->MEM_mdsDataChange(DM->Tag(espelho));
    if (inserir)
        dialogo->ModoInserir = 1;
    dialogo->Mostrar();
    if (!inserir)
        focarGrelha(tag);
}

void TFrameTabelas::TabelaDelete(int tag)
{
    db::QueryCursor &espelho = espelhoDoTag(tag);
    if (!DM->DatabaseComum.Connected() || !espelho.isOpen() || espelho.isEmpty() || !FormApagarItemSeguro) {
        focarGrelha(tag);
        return;
    }
    DM->MEM_mdsDataChange(DM->Tag(espelho));
    db::Cursor &tabela = tabelaDoTag(tag);
    if (!tabela.isOpen() || tabela.isEmpty()) {
        focarGrelha(tag);
        return;
    }

    // Journal lines of the open company that name the journal or the type
    // would be left naming nothing.
    if ((tag == 13 || tag == 23) && DM->DatabaseFirma.Connected()) {
        const qint64 codigo = tabela.asInteger(tag == 13 ? QStringLiteral("LanCodigo") : QStringLiteral("DiaCod"));
        db::Database &firma = DM->DatabaseFirma.database();
        const qint64 linhas = tag == 13 ? LinhasComTipoMovimento(firma, codigo) : LinhasComDiario(firma, codigo);
        if (linhas > 0) {
            Mensagem(tag == 13 ? TextoTipoMovimentoEmUso(codigo, linhas) : TextoDiarioEmUso(codigo, linhas),
                     ui::MessageType::Error, ui::Button::Ok);
            focarGrelha(tag);
            return;
        }
    }

    const EtiquetasApagar etiquetas = EtiquetasParaApagar(tag, tabela);
    FormApagarItemSeguro->LabelItem->setText(etiquetas.item);
    FormApagarItemSeguro->LabelDesc->setText(etiquetas.descricao);
    if (FormApagarItemSeguro->Mostrar() == ui::ModalResult::Yes) {
        if (tag == 33)
            ApagarGrupoAutomatico(*DM);
        else
            DM->Apagar(tabela);
    }
    focarGrelha(tag);
}
