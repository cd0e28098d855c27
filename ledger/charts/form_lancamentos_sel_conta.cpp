#include "ledger/charts/form_lancamentos_sel_conta.h"

#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "ledger/charts/aspecto_tipos_lancamento.h"
#include "ledger/charts/grelha_plano.h"
#include "ledger/charts/pedidos_de_conta.h"
#include "platform/db/cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFormLancamentosSelConta *FormLancamentosSelConta = nullptr;

namespace
{

Chart chartDaAba(int aba)
{
    return aba == 2 ? Chart::Analitico : aba == 3 ? Chart::Custos : Chart::Geral;
}

// The movement codes: greyed where the code posts nothing on its own.
class ModeloTiposLancamento : public db::CursorModel
{
public:
    using db::CursorModel::CursorModel;

protected:
    QVariant cellData(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !cursor() || index.row() >= rowCount())
            return {};
        if (role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return db::CursorModel::cellData(index, role);
        const QList<QVariant> linha = cursor()->readRowAt(recNoOfRow(index.row()));
        const auto valor = [&](const char *nome) { return linha.value(cursor()->fieldIndex(QLatin1String(nome))); };
        return AspectoTipoLancamento(
            columns().at(index.column()).field, role, db::cursor_values::toBool(valor("LanAuto")),
            db::cursor_values::toInteger(valor("LanPerIva1")), db::cursor_values::toBool(valor("LanIva50")));
    }
};

} // namespace

TFormLancamentosSelConta::TFormLancamentosSelConta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLancamentosSelConta"));
    setWindowTitle(QStringLiteral(" Seleccionar"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    LabelTitulo = new QLabel(this);
    QFont f = LabelTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    LabelTitulo->setFont(f);
    layout->addWidget(LabelTitulo);

    SpTBXTabControlLancaSelConta = new QTabWidget(this);
    SpTBXTabControlLancaSelConta->addTab(new QWidget, QString());
    SpTBXTabControlLancaSelConta->addTab(criarAbaPlano(1), QStringLiteral("Geral"));
    SpTBXTabControlLancaSelConta->addTab(criarAbaPlano(2), QStringLiteral("Analítico"));
    SpTBXTabControlLancaSelConta->addTab(criarAbaPlano(3), QStringLiteral("C Custo"));
    SpTBXTabControlLancaSelConta->addTab(criarAbaTiposLancamento(), QStringLiteral("Tipo de Doc"));
    // FormCreate: the caller chooses the tab.
    SpTBXTabControlLancaSelConta->tabBar()->hide();
    layout->addWidget(SpTBXTabControlLancaSelConta);
    resize(560, 500);
    ModoOrdem = 1;
    if (m_instancia.Tomar(FormLancamentosSelConta, this))
        RegistarEscolhaDeConta(
            [this](Chart chart, const QString &procura) { return EscolherSemNovaConta(chart, procura); });
}

TFormLancamentosSelConta::~TFormLancamentosSelConta()
{
    if (m_instancia.Tomada())
        RegistarEscolhaDeConta({});
}

QString TFormLancamentosSelConta::EscolherSemNovaConta(Chart chart, const QString &procura)
{
    const int aba = int(chart);
    SpTBXTabControlLancaSelConta->setCurrentIndex(aba);
    Procura = procura;
    // The picker's own new account would open the asking dialog again.
    DesactivacaoTemporaria semNovaConta(BotaoNovaConta(aba));
    Mostrar();
    return Procura;
}

db::Cursor &TFormLancamentosSelConta::cursorDaAba(int aba) const
{
    switch (aba) {
    case 2:
        return DM->tbSelPlaAna;
    case 3:
        return DM->tbSelPlaCus;
    case 4:
        return DM->tbSelTabLan;
    default:
        return DM->tbSelPlaGer;
    }
}

QWidget *TFormLancamentosSelConta::criarAbaPlano(int aba)
{
    const Chart chart = chartDaAba(aba);
    const ChartInfo &c = chartInfo(chart);
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);
    auto *grelha = new GrelhaPlano(cursorDaAba(aba), chart,
                                   {{QLatin1String(c.typeField), QStringLiteral("T"), 24, Qt::AlignCenter},
                                    {QLatin1String(c.codeField), QStringLiteral("Conta"), 110},
                                    {QLatin1String(c.descField), QStringLiteral("Descrição"), 320}},
                                   EstiloGrelhaPlano::Selector, QString(), pagina);
    grelha->Tag = aba;
    connect(grelha, &GrelhaPlano::activada, this, [this] { btnSeleccionarClick(); });
    layout->addWidget(grelha);

    auto *ordem = new QGroupBox(QStringLiteral(" Ordenar por "), pagina);
    auto *lo = new QHBoxLayout(ordem);
    for (int i = 0; i < 2; ++i) {
        m_ordem[aba - 1][i] = new QRadioButton(i == 0 ? QStringLiteral("&Conta") : QStringLiteral("&Descrição"), ordem);
        lo->addWidget(m_ordem[aba - 1][i]);
        connect(m_ordem[aba - 1][i], &QRadioButton::clicked, this, [this, aba] { RadioGroupClick(aba); });
    }
    m_ordem[aba - 1][0]->setChecked(true);

    auto *botoes = new QHBoxLayout;
    auto *primeiro = new QPushButton(QStringLiteral("|<"), pagina);
    auto *ultimo = new QPushButton(QStringLiteral(">|"), pagina);
    connect(primeiro, &QPushButton::clicked, this, [this, aba] { cursorDaAba(aba).first(); });
    connect(ultimo, &QPushButton::clicked, this, [this, aba] { cursorDaAba(aba).last(); });
    auto *nova = new QPushButton(aba == 3 ? QStringLiteral("&Novo C. Custo") : QStringLiteral("&Nova Conta"), pagina);
    connect(nova, &QPushButton::clicked, this, [this, aba] { NovaConta(aba); });
    auto *seleccionar =
        new QPushButton(aba == 1 ? QStringLiteral("&Seleccionar") : QStringLiteral("Seleccionar"), pagina);
    connect(seleccionar, &QPushButton::clicked, this, [this] { btnSeleccionarClick(); });
    auto *cancelar = new QPushButton(aba == 1 ? QStringLiteral("&Cancelar") : QStringLiteral("Cancelar"), pagina);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *b : {primeiro, ultimo, nova, seleccionar, cancelar})
        b->setAutoDefault(false);
    botoes->addWidget(primeiro);
    botoes->addWidget(ultimo);
    botoes->addWidget(ordem);
    botoes->addStretch();
    botoes->addWidget(nova);
    botoes->addWidget(seleccionar);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);

    switch (aba) {
    case 1:
        DBGridEh_SelPlaGer = grelha;
        RadioGroupGer = ordem;
        btnNovaContaGer = nova;
        btnSelGeral = seleccionar;
        break;
    case 2:
        DBGridEh_SelPlaAna = grelha;
        RadioGroupAna = ordem;
        btnNovaContaAna = nova;
        btnSelAna = seleccionar;
        break;
    default:
        DBGridEh_SelPlaCus = grelha;
        RadioGroupCus = ordem;
        btnNovoCentroCusto = nova;
        btnSelCus = seleccionar;
        break;
    }
    return pagina;
}

QWidget *TFormLancamentosSelConta::criarAbaTiposLancamento()
{
    using Kind = db::CursorColumn::Kind;
    auto *pagina = new QWidget;
    auto *layout = new QVBoxLayout(pagina);
    auto *modelo = new ModeloTiposLancamento(
        cursorDaAba(4),
        {{QStringLiteral("LanCodigo"), QStringLiteral("Código"), 50, Qt::AlignRight | Qt::AlignVCenter, Kind::Integer},
         {QStringLiteral("LanComent"), QStringLiteral("Descrição"), 200},
         {QStringLiteral("LanDescri"), QStringLiteral("Descrição (documento)"), 200},
         {QStringLiteral("LanAuto"), QStringLiteral("Auto"), 40, Qt::AlignCenter, Kind::Bool},
         {QStringLiteral("LanConta1"), QStringLiteral("Conta"), 100},
         {QStringLiteral("LanPerIva1"), QStringLiteral("% IVA"), 50, Qt::AlignRight | Qt::AlignVCenter, Kind::Integer},
         {QStringLiteral("LanContaIva1"), QStringLiteral("Conta IVA"), 100}});
    DBGridEh_SelTabLan = new GrelhaPlano(cursorDaAba(4), modelo, pagina);
    DBGridEh_SelTabLan->Tag = 4;
    DBGridEh_SelTabLan->setColumnVisible(QStringLiteral("LanDescri"), false);
    connect(DBGridEh_SelTabLan, &GrelhaPlano::activada, this, [this] { btnSeleccionarClick(); });
    layout->addWidget(DBGridEh_SelTabLan);

    auto *botoes = new QHBoxLayout;
    auto *primeiro = new QPushButton(QStringLiteral("|<"), pagina);
    auto *ultimo = new QPushButton(QStringLiteral(">|"), pagina);
    connect(primeiro, &QPushButton::clicked, this, [this] { cursorDaAba(4).first(); });
    connect(ultimo, &QPushButton::clicked, this, [this] { cursorDaAba(4).last(); });
    CheckBoxTrocaDescri = new QCheckBox(QStringLiteral("&Ver descrições no documento"), pagina);
    connect(CheckBoxTrocaDescri, &QCheckBox::clicked, this, [this] { CheckBoxTrocaDescriClick(); });
    btnSelTabLan = new QPushButton(QStringLiteral("&Seleccionar"), pagina);
    connect(btnSelTabLan, &QPushButton::clicked, this, [this] { btnSeleccionarClick(); });
    auto *cancelar = new QPushButton(QStringLiteral("&Cancelar"), pagina);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton *b : {primeiro, ultimo, btnSelTabLan, cancelar})
        b->setAutoDefault(false);
    botoes->addWidget(primeiro);
    botoes->addWidget(ultimo);
    botoes->addWidget(CheckBoxTrocaDescri);
    botoes->addStretch();
    botoes->addWidget(btnSelTabLan);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);
    return pagina;
}

QPushButton *TFormLancamentosSelConta::BotaoNovaConta(int aba) const
{
    return aba == 1 ? btnNovaContaGer : aba == 2 ? btnNovaContaAna : aba == 3 ? btnNovoCentroCusto : nullptr;
}

GrelhaPlano *TFormLancamentosSelConta::GrelhaDaAba(int aba) const
{
    switch (aba) {
    case 1:
        return DBGridEh_SelPlaGer;
    case 2:
        return DBGridEh_SelPlaAna;
    case 3:
        return DBGridEh_SelPlaCus;
    case 4:
        return DBGridEh_SelTabLan;
    default:
        return nullptr;
    }
}

int TFormLancamentosSelConta::OrdemItemIndex(int aba) const
{
    if (aba < 1 || aba > 3)
        return -1;
    return m_ordem[aba - 1][1]->isChecked() ? 1 : 0;
}

void TFormLancamentosSelConta::SetOrdemItemIndex(int aba, int item)
{
    if (aba < 1 || aba > 3 || item < 0 || item > 1)
        return;
    m_ordem[aba - 1][item]->setChecked(true);
    RadioGroupClick(aba);
}

int TFormLancamentosSelConta::Mostrar()
{
    FormShow();
    const int r = ui::interaction().showModal(*this);
    FormClose();
    return r;
}

void TFormLancamentosSelConta::FormShow()
{
    if (Form1)
        CentrarJanela(this, Form1, false, 0);
    AnaSeleccionada.clear();
    CusSeleccionado.clear();
    const int aba = SpTBXTabControlLancaSelConta->currentIndex();
    GrelhaPlano *grelha = GrelhaDaAba(aba);
    if (!grelha)
        return;
    if (ID)
        grelha->setFixedColour(ID->CorGrelhaFixa);
    db::Cursor &c = cursorDaAba(aba);
    // The list as the file holds it: another workstation may have added
    // to it since it was read (the change F5 looks for on the journal).
    if (!c.isOpen())
        c.open();
    else if (c.writtenElsewhere())
        c.refresh();
    if (aba == 4) {
        CheckBoxTrocaDescri->setChecked(false);
        grelha->setColumnVisible(QStringLiteral("LanComent"), true);
        grelha->setColumnVisible(QStringLiteral("LanDescri"), false);
        bool numero = false;
        const int codigo = Procura.trimmed().toInt(&numero);
        c.findNearest({numero ? codigo : 1});
        grelha->sincronizar();
        grelha->setColunaActual(QStringLiteral("LanComent"));
        grelha->grelha()->setFocus();
        LabelTitulo->setText(QStringLiteral("Códigos de Lançamentos"));
        return;
    }
    const ChartInfo &info = chartInfo(chartDaAba(aba));
    if (aba == 1)
        SetOrdemItemIndex(1, ModoOrdem != 1 ? 1 : 0);
    else
        SetOrdemItemIndex(aba, 0);
    c.findNearest({Procura});
    grelha->sincronizar();
    if (aba != 1)
        grelha->setColunaActual(QLatin1String(info.codeField));
    grelha->grelha()->setFocus();
    LabelTitulo->setText(aba == 1   ? QStringLiteral("Plano de Contas Geral")
                         : aba == 2 ? QStringLiteral("Plano de Contas Analítico")
                                    : QStringLiteral("Centros de Custo"));
}

void TFormLancamentosSelConta::FormClose()
{
    btnSelGeral->setText(QStringLiteral("&Seleccionar"));
    ModoOrdem = 1;
    const int aba = SpTBXTabControlLancaSelConta->currentIndex();
    if (aba >= 1 && aba <= 3)
        SetOrdemItemIndex(aba, 0);
}

void TFormLancamentosSelConta::RadioGroupClick(int aba)
{
    const Chart chart = chartDaAba(aba);
    const ChartInfo &info = chartInfo(chart);
    const bool porDescricao = OrdemItemIndex(aba) == 1;
    if (aba == 1)
        ModoOrdem = porDescricao ? 2 : 1;
    db::Cursor &c = cursorDaAba(aba);
    if (c.isOpen() || !porDescricao)
        OrdenarPlano(c, chart, porDescricao);
    GrelhaPlano *grelha = GrelhaDaAba(aba);
    grelha->sincronizar();
    grelha->setColunaActual(QLatin1String(porDescricao ? info.descField : info.codeField));
    grelha->grelha()->setFocus();
}

void TFormLancamentosSelConta::btnSeleccionarClick()
{
    const int aba = SpTBXTabControlLancaSelConta->currentIndex();
    db::Cursor &c = cursorDaAba(aba);
    if (!c.isOpen() || c.isEmpty())
        return;
    if (aba == 4) {
        Procura = c.asString(QStringLiteral("LanDescri"));
        CodigoSeleccionado = int(c.asInteger(QStringLiteral("LanCodigo")));
        accept();
        return;
    }
    const ChartInfo &info = chartInfo(chartDaAba(aba));
    const bool qualquerTipo = aba == 1 && btnSelGeral->text() != QLatin1String("&Seleccionar");
    if (!qualquerTipo && c.asString(QLatin1String(info.typeField)) != QLatin1String("M")) {
        SomErro();
        GrelhaDaAba(aba)->grelha()->setFocus();
        return;
    }
    Procura = c.asString(QLatin1String(info.codeField));
    if (aba == 1) {
        AnaSeleccionada = c.asString(QStringLiteral("PlaAna"));
        CusSeleccionado = c.asString(QStringLiteral("PlaCus"));
    }
    accept();
}

void TFormLancamentosSelConta::CheckBoxTrocaDescriClick()
{
    const bool documento = CheckBoxTrocaDescri->isChecked();
    DBGridEh_SelTabLan->setColumnVisible(QStringLiteral("LanDescri"), documento);
    DBGridEh_SelTabLan->setColumnVisible(QStringLiteral("LanComent"), !documento);
}

void TFormLancamentosSelConta::NovaConta(int tag)
{
    const Chart chart = chartDaAba(tag);
    if (!NovaContaDisponivel(chart))
        return;
    db::Cursor &lookup = cursorDaAba(tag);
    bool comoDescricao = false;
    if (lookup.isOpen() && OrdemPorDescricao(lookup, chart)) {
        SetOrdemItemIndex(tag, 0);
        comoDescricao = true;
    }

    const QString novo = PedirNovaConta(chart, Procura, comoDescricao).value_or(QString());
    if (!lookup.isOpen())
        lookup.open();
    lookup.refresh();
    lookup.findNearest({novo});
    GrelhaDaAba(tag)->sincronizar();
    GrelhaDaAba(tag)->grelha()->setFocus();
}
