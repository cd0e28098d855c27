#include "ledger/banks/frame_bancos.h"

#include "core/database/tdm.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/charts/grelha_plano.h"
#include "platform/db/cursor_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrameBancos *FrameBancos = nullptr;
std::function<void(const ImpressaoBanco &)> TFrameBancos::ImprimirConciliacao;

void RegistarFrameBancos()
{
    RegistarFrame(TForm1::TAB_BANCOS, [](QWidget *pagina) { return new TFrameBancos(pagina); });
}

namespace
{

using Kind = db::CursorColumn::Kind;
constexpr auto kDireita = Qt::AlignRight | Qt::AlignVCenter;

// The lines of an account: a reconciled line pale and in grey italics, the
// amount of a credit line in maroon.
class ModeloLinhasBanco : public db::CursorModel
{
public:
    using db::CursorModel::CursorModel;

protected:
    QVariant cellData(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !cursor() || index.row() >= rowCount() ||
            (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole))
            return db::CursorModel::cellData(index, role);
        const QList<QVariant> linha = cursor()->readRowAt(recNoOfRow(index.row()));
        const auto campo = [&](const char *nome) { return linha.value(cursor()->fieldIndex(QLatin1String(nome))); };
        const bool conciliada = db::cursor_values::toBool(campo("MovBanConciliado"));
        switch (role) {
        case Qt::BackgroundRole:
            return conciliada ? QVariant(QColor(0xFF, 0xFA, 0xF8)) : QVariant();
        case Qt::FontRole: {
            if (!conciliada)
                return {};
            QFont f = QApplication::font();
            f.setItalic(true);
            return f;
        }
        default:
            if (columns().at(index.column()).field == QLatin1String("MovValor"))
                return db::cursor_values::toBool(campo("MovDeb")) ? QApplication::palette().color(QPalette::WindowText)
                                                                  : QColor(0x80, 0x00, 0x00);
            return conciliada ? QVariant(QColor(Qt::gray)) : QVariant();
        }
    }
};

QToolButton *botaoNavegador(const QString &texto, const QString &dica, QWidget *pai)
{
    auto *b = new QToolButton(pai);
    b->setText(texto);
    b->setToolTip(dica);
    return b;
}

// A first/last navigator over a cursor.
QHBoxLayout *navegador(db::CursorBase &cursor, QWidget *pai)
{
    auto *l = new QHBoxLayout;
    QToolButton *primeiro = botaoNavegador(QStringLiteral("|<"), QStringLiteral("Primeiro"), pai);
    QToolButton *ultimo = botaoNavegador(QStringLiteral(">|"), QStringLiteral("Último"), pai);
    QObject::connect(primeiro, &QToolButton::clicked, pai, [&cursor] {
        if (cursor.isOpen())
            cursor.first();
    });
    QObject::connect(ultimo, &QToolButton::clicked, pai, [&cursor] {
        if (cursor.isOpen())
            cursor.last();
    });
    l->addWidget(primeiro);
    l->addWidget(ultimo);
    return l;
}

} // namespace

TFrameBancos::TFrameBancos(QWidget *parent)
    : QWidget(parent), m_conciliacao(std::make_unique<ConciliacaoBancaria>(DM->DatabaseFirma.handle()))
{
    setObjectName(QStringLiteral("FrameBancos"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TabControlBancos = new QTabWidget(this);
    TabControlBancos->setObjectName(QStringLiteral("TabControlBancos"));
    TabControlBancos->addTab(new QWidget, QString());
    TabControlBancos->setTabEnabled(0, false);
    TabControlBancos->addTab(criarLista(), QStringLiteral("Lista de Bancos"));
    TabControlBancos->addTab(criarConciliacao(), QStringLiteral("Conciliação Bancária"));
    layout->addWidget(TabControlBancos);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *antes, QWidget *depois) { aoMudarFoco(antes, depois); });
    // Maintenance (account conversion, a restored copy) closes and rewrites
    // the company file while the page may be showing: the lines must close
    // with it, or a mark would be written on whatever row now has the id
    // they held.
    for (db::CursorBase *cursor : cursoresDaFirma())
        DM->DatabaseFirma.attach(*cursor);
    m_instancia.Tomar(FrameBancos, this);
}

TFrameBancos::~TFrameBancos()
{
    if (DM)
        for (db::CursorBase *cursor : cursoresDaFirma())
            DM->DatabaseFirma.detach(*cursor);
}

std::array<db::CursorBase *, 3> TFrameBancos::cursoresDaFirma()
{
    return {&m_conciliacao->Q_BancosLista, &m_conciliacao->Q_BancoDetalhe, &m_conciliacao->Q_BancoTotais};
}

QWidget *TFrameBancos::criarLista()
{
    auto *pagina = new QWidget;
    auto *l = new QVBoxLayout(pagina);
    const QList<db::CursorColumn> colunas{{QStringLiteral("PlaTip"), QStringLiteral("Tipo"), 40, Qt::AlignCenter},
                                          {QStringLiteral("PlaCon"), QStringLiteral("Conta"), 120},
                                          {QStringLiteral("PlaDes"), QStringLiteral("Descrição"), 360}};
    DBGridEhBancosLista = new QTableView(pagina);
    DBGridEhBancosLista->setObjectName(QStringLiteral("DBGridEhBancosLista"));
    auto *modelo = new ModeloPlano(m_conciliacao->Q_BancosLista, Chart::Geral, colunas, EstiloGrelhaPlano::Bancos,
                                   DBGridEhBancosLista);
    DBGridEhBancosLista->setModel(modelo);
    PrepararVistaDeLista(DBGridEhBancosLista, colunas);
    // The grid and the list's current row move together.
    connect(DBGridEhBancosLista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &actual) {
                db::QueryCursor &lista = m_conciliacao->Q_BancosLista;
                if (!m_aSincronizar && actual.isValid() && lista.isOpen())
                    lista.setRecNo(db::CursorModel::recNoOfRow(actual.row()));
            });
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] { sincronizarLista(); });
    m_listaMudou = m_conciliacao->Q_BancosLista.subscribe([this](db::CursorChange mudanca) {
        if (mudanca == db::CursorChange::Scrolled)
            sincronizarLista();
    });
    connect(DBGridEhBancosLista, &QTableView::doubleClicked, this, [this] { SeleccionarBanco(); });
    l->addWidget(DBGridEhBancosLista);

    auto *baixo = navegador(m_conciliacao->Q_BancosLista, pagina);
    baixo->addStretch();
    BtnSelectBanco = new QPushButton(QStringLiteral("&Seleccionar"), pagina);
    connect(BtnSelectBanco, &QPushButton::clicked, this, [this] { SeleccionarBanco(); });
    baixo->addWidget(BtnSelectBanco);
    l->addLayout(baixo);
    return pagina;
}

QWidget *TFrameBancos::criarConciliacao()
{
    auto *pagina = new QWidget;
    auto *l = new QVBoxLayout(pagina);

    auto *cabecalho = new QGridLayout;
    LabelPlaCon = new QLabel(pagina);
    LabelPlaDes = new QLabel(pagina);
    // The account as it was typed in the chart.
    LabelPlaCon->setTextFormat(Qt::PlainText);
    LabelPlaDes->setTextFormat(Qt::PlainText);
    LabelSumValor = new QLabel(pagina);
    LabelSumConciliado = new QLabel(pagina);
    for (QLabel *valor : {LabelPlaCon, LabelSumValor, LabelSumConciliado}) {
        QFont f = valor->font();
        f.setBold(true);
        valor->setFont(f);
    }
    LabelSumValor->setAlignment(kDireita);
    LabelSumConciliado->setAlignment(kDireita);
    cabecalho->addWidget(new QLabel(QStringLiteral("Conta"), pagina), 0, 0);
    cabecalho->addWidget(LabelPlaCon, 0, 1);
    cabecalho->addWidget(LabelPlaDes, 0, 2);
    cabecalho->addWidget(new QLabel(QStringLiteral("Valor Lançado"), pagina), 1, 0);
    cabecalho->addWidget(LabelSumValor, 1, 1);
    cabecalho->addWidget(new QLabel(QStringLiteral("Valor Consolidado"), pagina), 2, 0);
    cabecalho->addWidget(LabelSumConciliado, 2, 1);
    SpeedButtonActualizar = new QToolButton(pagina);
    SpeedButtonActualizar->setText(QStringLiteral("Actualizar"));
    SpeedButtonPin = new QToolButton(pagina);
    SpeedButtonPin->setText(QStringLiteral("Auto"));
    int tag = 1;
    for (QToolButton *b : {SpeedButtonActualizar, SpeedButtonPin}) {
        b->setProperty("Tag", tag);
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, tag] { SpeedButtonActualizarClick(tag); });
        ++tag;
    }
    SpeedButtonActualizar->setToolTip(QStringLiteral("Actualizar"));
    SpeedButtonPin->setToolTip(QStringLiteral("Actualizar automaticamente"));
    cabecalho->addWidget(SpeedButtonActualizar, 1, 3);
    cabecalho->addWidget(SpeedButtonPin, 2, 3);
    cabecalho->setColumnStretch(2, 1);
    l->addLayout(cabecalho);

    const QList<db::CursorColumn> colunas{
        {QStringLiteral("MovNint"), QStringLiteral("Nº Interno"), 80, kDireita, Kind::Integer},
        {QStringLiteral("MovDes"), QStringLiteral("Descrição"), 220},
        {QStringLiteral("MovValor"), QStringLiteral("Valor"), 110, kDireita, Kind::Money},
        {QStringLiteral("MovMes"), QStringLiteral("Lançamento|Mês"), 70, kDireita, Kind::Integer},
        {QStringLiteral("MovDia"), QStringLiteral("Lançamento|Dia"), 70, kDireita, Kind::Integer},
        {QStringLiteral("MovBanDataCon"), QStringLiteral("Data Conciliação"), 100, Qt::AlignCenter, Kind::Date},
        {QStringLiteral("MovBanConciliado"), QStringLiteral("Consolidado"), 80, Qt::AlignCenter, Kind::Bool},
        {QStringLiteral("MovCon"), QStringLiteral("Conta"), 100},
        {QStringLiteral("MovDiario"), QStringLiteral("Diário"), 50, kDireita, Kind::Integer},
        {QStringLiteral("MovDeb"), QStringLiteral("D/C"), 40, Qt::AlignCenter, Kind::Bool},
        {QStringLiteral("MovDataLan"), QStringLiteral("Data do Lançamento"), 100, Qt::AlignCenter, Kind::Date},
        {QStringLiteral("MovBanDataVal"), QStringLiteral("Data Valor"), 100, Qt::AlignCenter, Kind::Date}};
    DBGridEhBancos = new GrelhaPlano(m_conciliacao->Q_BancoDetalhe,
                                     new ModeloLinhasBanco(m_conciliacao->Q_BancoDetalhe, colunas), pagina);
    DBGridEhBancos->Tag = 1;
    DBGridEhBancos->setObjectName(QStringLiteral("DBGridEhBancos"));
    for (const char *escondida : {"MovCon", "MovDiario", "MovDeb", "MovDataLan", "MovBanDataVal"})
        DBGridEhBancos->setColumnVisible(QLatin1String(escondida), false);
    connect(DBGridEhBancos->grelha(), &QTableView::doubleClicked, this, [this] { Consolidar(1); });
    l->addWidget(DBGridEhBancos);

    auto *baixo = navegador(m_conciliacao->Q_BancoDetalhe, pagina);
    SpTBXCheckBox1 = new QCheckBox(QStringLiteral("Ver só os movimentos por consolidar"), pagina);
    connect(SpTBXCheckBox1, &QCheckBox::clicked, this, [this] { SpTBXCheckBox1Click(); });
    baixo->addWidget(SpTBXCheckBox1);
    baixo->addStretch();
    SpTBXSpeedButton1 = new QPushButton(QStringLiteral("&Consolidar"), pagina);
    SpTBXSpeedButton2 = new QPushButton(QStringLiteral("Anular Consolidação"), pagina);
    BtnImprimir = new QPushButton(QStringLiteral("Imprimir"), pagina);
    tag = 1;
    for (QPushButton *b : {SpTBXSpeedButton1, SpTBXSpeedButton2}) {
        b->setProperty("Tag", tag);
        connect(b, &QPushButton::clicked, this, [this, tag] { Consolidar(tag); });
        baixo->addWidget(b);
        ++tag;
    }
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    baixo->addWidget(BtnImprimir);
    l->addLayout(baixo);
    return pagina;
}

bool TFrameBancos::DefinirSqlDaQuery(const QString &query, const QString &sql)
{
    if (query != QLatin1String("Q_BancosLista"))
        return false;
    m_conciliacao->DefinirSqlLista(sql);
    return true;
}

bool TFrameBancos::PedidoDaJanela(PedidoFrame pedido, int valor)
{
    switch (pedido) {
    case PedidoFrame::Aba:
        if (valor >= 0 && valor <= 2)
            TabControlBancos->setCurrentIndex(valor);
        return true;
    case PedidoFrame::FocoPrincipal:
        DBGridEhBancosLista->setFocus();
        return true;
    case PedidoFrame::PaginaMostrada:
        m_conciliacao->AbrirLista();
        sincronizarLista();
        return true;
    case PedidoFrame::PaginaOcultada:
        TabControlBancos->setCurrentIndex(1);
        // The lines and totals go too: the company file may close or
        // change while the page is away, and they are read again on entry.
        m_conciliacao->Fechar();
        return true;
    case PedidoFrame::Tema:
        if (ID) {
            AplicarCorFixa(DBGridEhBancosLista, ID->CorGrelhaFixa);
            DBGridEhBancos->setFixedColour(ID->CorGrelhaFixa);
        }
        return true;
    default:
        return false;
    }
}

void TFrameBancos::sincronizarLista()
{
    const db::QueryCursor &lista = m_conciliacao->Q_BancosLista;
    if (!lista.isOpen() || lista.isEmpty())
        return;
    QAbstractItemModel *modelo = DBGridEhBancosLista->model();
    const int coluna = std::max(0, DBGridEhBancosLista->currentIndex().column());
    const QModelIndex indice = modelo->index(db::CursorModel::rowOfRecNo(lista.recNo()), coluna);
    m_aSincronizar = true;
    DBGridEhBancosLista->setCurrentIndex(indice);
    DBGridEhBancosLista->scrollTo(indice);
    m_aSincronizar = false;
}

void TFrameBancos::mostrarTotais()
{
    const TotaisBanco t = m_conciliacao->Totais();
    LabelPlaCon->setText(m_conciliacao->P_Conta());
    LabelSumValor->setText(t.sumValor.toString());
    LabelSumConciliado->setText(t.sumConciliado.toString());
}

void TFrameBancos::SeleccionarBanco()
{
    if (!m_conciliacao->ContaSeleccionavel()) {
        BeepErro();
        return;
    }
    TabControlBancos->setCurrentIndex(2);
    // The chosen account's lines come at once, without waiting for the
    // focus to come back to the tabs.
    m_conciliacao->LerConta(m_conciliacao->PlaCon());
    LabelPlaDes->setText(m_conciliacao->PlaDes());
    mostrarTotais();
    DBGridEhBancos->grelha()->setFocus();
}

void TFrameBancos::TabControlBancosEnter()
{
    if (TabControlBancos->currentIndex() == 2 && m_conciliacao->Q_BancosLista.isOpen()) {
        // Only a movement account is taken from the list, as choosing does:
        // a ledger account, or no row at all, would show lines that are no
        // bank's (those without a general account among them). The account
        // already chosen is read again instead.
        if (m_conciliacao->ContaSeleccionavel()) {
            m_conciliacao->LerConta(m_conciliacao->PlaCon());
            LabelPlaDes->setText(m_conciliacao->PlaDes());
            mostrarTotais();
        } else if (!m_conciliacao->P_Conta().isEmpty()) {
            m_conciliacao->LerConta(m_conciliacao->P_Conta());
            mostrarTotais();
        }
    }
    DebugTrace(QStringLiteral("TabControlBancosEnter ") + QString::number(TabControlBancos->currentIndex()));
}

void TFrameBancos::Consolidar(int tag)
{
    const auto accao = tag == 2 ? ConciliacaoBancaria::AnularConsolidacao : ConciliacaoBancaria::Consolidar;
    if (!m_conciliacao->MarcarLinha(accao, QDate::currentDate())) {
        BeepErro();
        return;
    }
    mostrarTotais();
}

void TFrameBancos::SpeedButtonActualizarClick(int tag)
{
    m_conciliacao->LerTotais();
    mostrarTotais();
    bool &automatica = m_conciliacao->ActualizacaoAutomatica;
    automatica = tag == 2 && !automatica;
    SpeedButtonPin->setChecked(automatica);
    SpeedButtonActualizar->setChecked(automatica);
}

void TFrameBancos::SpTBXCheckBox1Click()
{
    m_conciliacao->VerSoPorConsolidar(SpTBXCheckBox1->isChecked());
    DBGridEhBancos->grelha()->setFocus();
}

void TFrameBancos::BtnImprimirClick()
{
    m_conciliacao->LerTotais();
    mostrarTotais();
    if (!ImprimirConciliacao) {
        AvisarOpcaoNaoDisponivel(this, 61);
        return;
    }
    ImpressaoBanco impressao;
    impressao.linhas = &m_conciliacao->Q_BancoDetalhe;
    impressao.conta = m_conciliacao->P_Conta();
    impressao.descricao = LabelPlaDes->text();
    impressao.valorLancado = LabelSumValor->text();
    impressao.valorConciliado = LabelSumConciliado->text();
    impressao.janela = window();
    ImprimirConciliacao(impressao);
}

void TFrameBancos::aoMudarFoco(QWidget *antes, QWidget *depois)
{
    // The tab control is entered with the keyboard focus; the windows it
    // opens (the preview) do not count.
    const auto dentro = [this](QWidget *w) {
        return w && (w == TabControlBancos || TabControlBancos->isAncestorOf(w));
    };
    if (!dentro(antes) && dentro(depois) && (!antes || antes->window() == window()))
        TabControlBancosEnter();
}
