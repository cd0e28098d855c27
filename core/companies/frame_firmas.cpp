/*
 * Runs the page where a company and year are chosen, opened and maintained. The two grids and the
 * DM cursors tbFirmas and tbFirCtr follow each other in both directions, with comparisons that
 * stop the echo. Opening goes through AbrirFirma, which hands a copy of the working context to
 * AbrirFirmaAno and publishes it to Form1 only on success. The data and maintenance tabs need an
 * open company-year, so changing to them opens one first or falls back to the list. The backup and
 * integrity buttons also open the selected year before they start.
 */
#include "core/companies/frame_firmas.h"

#include "core/companies/form_firma_nova.h"
#include "core/companies/periodos_firma.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/acesso_supervisor.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/helpers/debug_trace.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/login/caixas_bloqueio.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "core/main_window/tecla_ajuda.h"
#include "platform/db/cursor_model.h"
#include "platform/text/ini_file.h"

#include <QAction>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

TFrameFirmas *FrameFirmas = nullptr;

// The position of a caption is the index of its tab, and the tab numbers used in this code (1
// list, 2 data, 3 maintenance) depend on that order.
const QStringList TFrameFirmas::kAbas = {QStringLiteral("Firmas"), QStringLiteral("Seleccionar Firma"),
                                         QStringLiteral("Dados da Firma"), QStringLiteral("Manutenção")};

namespace
{

// The years grid: each row drawn by whether its file exists.
class ModeloAnos : public db::CursorModel
{
public:
    using db::CursorModel::CursorModel;

protected:
    // Pads the month to two digits and styles the row by whether the year's file is on disk. The
    // other roles and columns keep the base model's answer.
    QVariant cellData(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || !cursor())
            return db::CursorModel::cellData(index, role);
        if (role == Qt::DisplayRole && columns().at(index.column()).field == QLatin1String("FMes")) {
            // Takes the raw value through EditRole so that it can be formatted as a number: month
            // 3 shows as 03, and a null month stays blank.
            const QVariant v = db::CursorModel::cellData(index, Qt::EditRole);
            return v.isNull() ? QVariant() : QVariant(QStringLiteral("%1").arg(v.toInt(), 2, 10, QLatin1Char('0')));
        }
        if (role != Qt::FontRole && role != Qt::ForegroundRole && role != Qt::BackgroundRole)
            return db::CursorModel::cellData(index, role);
        // Reads the row being drawn, which is often not the cursor's current one.
        const QList<QVariant> linha = cursor()->readRowAt(recNoOfRow(index.row()));
        // A field the cursor lacks gives an empty QVariant, which the conversions below turn into
        // 0.
        const auto valor = [&](const char *campo) {
            const int i = cursor()->fieldIndex(QLatin1String(campo));
            return i >= 0 && i < linha.size() ? linha.at(i) : QVariant();
        };
        // The disk is asked again at each styling request, so a file that appears or goes shows at
        // the next repaint.
        const bool existe =
            QFileInfo(NaPastaDoPrograma(FicheiroFirmaAno(valor("FNumero").toInt(), valor("FAno").toInt()))).isFile();
        const bool apagado = valor("FApagada").toLongLong() != 0;
        // An existing file wins over the deleted mark: its row is bold in the default colours.
        // Without a file the row is italic and grey, and if it is also marked deleted it is struck
        // out and reddish.
        switch (role) {
        case Qt::FontRole: {
            QFont f;
            if (existe) {
                f.setBold(true);
            } else {
                f.setItalic(true);
                f.setStrikeOut(apagado);
            }
            return f;
        }
        case Qt::ForegroundRole:
            if (existe)
                return QVariant();
            return apagado ? QColor(255, 128, 128) : QColor(Qt::gray);
        default:
            if (existe)
                return QVariant();
            return apagado ? QColor(248, 248, 248) : QColor(248, 246, 246);
        }
    }
};

QPushButton *botao(QWidget *pai, const char *nome, const QString &texto, int tag = 0)
{
    auto *b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    b->setProperty("Tag", tag);
    return b;
}

// Formats a date for the labels. A closed cursor, an empty list and a null date are caught first
// and give a blank label.
QString dataOuVazio(const db::CursorBase &c, const char *campo)
{
    if (!c.isOpen() || c.isEmpty() || c.isNull(QLatin1String(campo)))
        return QString();
    return c.asDate(QLatin1String(campo)).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TFrameFirmas::TFrameFirmas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameFirmas"));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Selecção e Manutenção de Firmas"), this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto *menu = new QToolButton(this);
    menu->setText(QStringLiteral("Opções"));
    menu->setPopupMode(QToolButton::InstantPopup);
    auto *opcoes = new QMenu(menu);
    // Menu entries carry a number instead of a handler of their own; FirmasSelOpcaoClick decides
    // what the number does.
    const auto item = [this, opcoes](const QString &texto, int tag) {
        QAction *a = opcoes->addAction(texto);
        connect(a, &QAction::triggered, this, [this, tag] { FirmasSelOpcaoClick(tag); });
        return a;
    };
    item(QStringLiteral("Procurar Actualização"), 51);
    item(QStringLiteral("Suporte remoto on-line"), 52);
    item(QStringLiteral("VISUALIZAR - Repor opções por defeito"), 901);
    item(QStringLiteral("TEMAS - Tremonvalde (normal)"), 913);
    item(QStringLiteral("TEMAS - Desactivar Temas"), 999);
    item(QStringLiteral("Calculadora"), 98)->setVisible(false);
    item(QStringLiteral("&Sair do programa"), 99);
    menu->setMenu(opcoes);
    auto *instrucoes = botao(this, "btnInstrucoes", QStringLiteral("Instruções"));
    connect(instrucoes, &QPushButton::clicked, this, [this] { Ajuda(0); });
    auto *sair = botao(this, "btnSair", QStringLiteral("Sair"), 99);
    connect(sair, &QPushButton::clicked, this, [this] { FirmasSelOpcaoClick(99); });
    auto *barra = new QHBoxLayout;
    barra->addWidget(titulo);
    barra->addStretch();
    barra->addWidget(menu);
    barra->addWidget(instrucoes);
    barra->addWidget(sair);
    layout->addLayout(barra);

    TabControlFirmas = new QTabWidget(this);
    TabControlFirmas->setObjectName(QStringLiteral("TabControlFirmas"));
    SpLabelFrameFirmasTabIcon = CriarIconeAba(TabControlFirmas, "SpLabelFrameFirmasTabIcon");
    TabControlFirmas->addTab(new QWidget, kAbas.at(0));
    TabControlFirmas->setTabEnabled(0, false);
    TabControlFirmas->addTab(CriarAbaSeleccao(), kAbas.at(1));
    TabControlFirmas->addTab(CriarAbaDados(), kAbas.at(2));
    TabControlFirmas->addTab(CriarAbaManutencao(), kAbas.at(3));
    TabControlFirmas->setCurrentIndex(0);
    layout->addWidget(TabControlFirmas);
    // Connected after the tabs are built and the first index is set, so that construction does not
    // run the handler, which would post rows or open a company.
    connect(TabControlFirmas, &QTabWidget::currentChanged, this,
            [this](int aba) { TabControlFirmasActiveTabChange(aba); });

    if (DM) {
        // Done after CriarAbaSeleccao has set the models, since a view without a model has no
        // selection model to connect to.
        LigarGrelha(DBGridEhFirmas, DM->tbFirmas);
        LigarGrelha(DBGridEhFirmasAnos, DM->tbFirCtr);
        m_subAnos = DM->tbFirCtr.subscribe([this](db::CursorChange c) {
            if (c != db::CursorChange::State)
                aoMudarFirmaOuAno();
        });
        m_subFirmas = DM->tbFirmas.subscribe([this](db::CursorChange c) {
            if (c == db::CursorChange::Scrolled || c == db::CursorChange::RowSet || c == db::CursorChange::RowsInserted)
                aoMudarFirmaOuAno();
        });
    }
    // Only a supervisor may change the period locks; each login says who
    // is working now.
    AplicarBloqueiosSupervisor(ID && ID->Supervisor);
    RegistarCaixasBloqueio([this](bool activas) { AplicarBloqueiosSupervisor(activas); });
    m_instancia.Tomar(FrameFirmas, this);
}

// The registered callback holds a pointer to this frame. Replacing it with an empty one keeps a
// later login from calling into a destroyed frame.
TFrameFirmas::~TFrameFirmas()
{
    RegistarCaixasBloqueio({});
}

// Builds the list tab: header labels, the two grids, the month choice, the last-date labels and
// the buttons. Without DM the grids stay without a model, which the code that uses them has to
// allow for.
QWidget *TFrameFirmas::CriarAbaSeleccao()
{
    auto *aba = new QWidget;
    auto *grelha = new QGridLayout(aba);

    LabelFirNumero = new QLabel(aba);
    LabelFirNome = new QLabel(aba);
    LabelFAno = new QLabel(aba);
    LabelFMes = new QLabel(aba);
    auto *cabecalho = new QHBoxLayout;
    for (QLabel *l : {LabelFirNumero, LabelFirNome, LabelFAno, LabelFMes}) {
        // A company's name shows as it was typed, markup and all.
        l->setTextFormat(Qt::PlainText);
        l->setStyleSheet(QStringLiteral("font-weight: bold;"));
        cabecalho->addWidget(l);
    }
    cabecalho->addStretch();
    grelha->addLayout(cabecalho, 0, 0, 1, 3);

    DBGridEhFirmas = new QTableView(aba);
    DBGridEhFirmas->setObjectName(QStringLiteral("DBGridEhFirmas"));
    DBGridEhFirmasAnos = new QTableView(aba);
    DBGridEhFirmasAnos->setObjectName(QStringLiteral("DBGridEhFirmasAnos"));
    if (DM) {
        using K = db::CursorColumn::Kind;
        m_modeloFirmas = new db::CursorModel(
            DM->tbFirmas,
            {{QStringLiteral("FirNumero"), QStringLiteral("Nº"), 50, Qt::AlignRight | Qt::AlignVCenter, K::Integer},
             {QStringLiteral("FirNome"), QStringLiteral("Nome"), 300},
             {QStringLiteral("FirAnoCorr"), QStringLiteral("Ano"), 50, Qt::AlignCenter, K::Integer},
             {QStringLiteral("FirMesCorr"), QStringLiteral("Mês"), 40, Qt::AlignCenter, K::Integer}},
            this);
        m_modeloAnos =
            new ModeloAnos(DM->tbFirCtr,
                           {{QStringLiteral("FAno"), QStringLiteral("Ano"), 50, Qt::AlignCenter, K::Integer},
                            {QStringLiteral("FMes"), QStringLiteral("Mês"), 40, Qt::AlignCenter, K::Integer},
                            {QStringLiteral("FUltBak"), QStringLiteral("Ultima cópia"), 90, Qt::AlignCenter, K::Date},
                            {QStringLiteral("FNumero"), QStringLiteral("Firma"), 50, Qt::AlignCenter, K::Integer}},
                           this);
        DBGridEhFirmas->setModel(m_modeloFirmas);
        DBGridEhFirmasAnos->setModel(m_modeloAnos);
        for (auto [grelha, modelo] : {std::pair<QTableView *, db::CursorModel *>{DBGridEhFirmas, m_modeloFirmas},
                                      {DBGridEhFirmasAnos, m_modeloAnos}})
            for (int c = 0; c < modelo->columns().size(); ++c)
                grelha->setColumnWidth(c, modelo->columns().at(c).width);
    }
    // Both grids open the selected year on a double click, and on Enter through the event filter.
    // They select whole single rows, to match a cursor that stands on one record.
    for (QTableView *g : {DBGridEhFirmas, DBGridEhFirmasAnos}) {
        g->setSelectionBehavior(QAbstractItemView::SelectRows);
        g->setSelectionMode(QAbstractItemView::SingleSelection);
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        g->verticalHeader()->hide();
        g->installEventFilter(this);
        connect(g, &QTableView::doubleClicked, this, [this] { BtnSeleccionarFirmaClick(); });
    }
    grelha->addWidget(DBGridEhFirmas, 1, 0, 3, 1);
    grelha->addWidget(DBGridEhFirmasAnos, 1, 1);

    btnOrdenar = botao(aba, "btnOrdenar", QStringLiteral("Ordenar"));
    btnOrdenar->setToolTip(QStringLiteral("Ordem numérica ou alfabética"));
    connect(btnOrdenar, &QPushButton::clicked, this, [this] { btnOrdenarClick(); });

    SpTBXRadioGroupMeses = new TRadioGroup(QStringLiteral(" Mês "), NomesMeses(), 0, aba);
    SpTBXRadioGroupMeses->setObjectName(QStringLiteral("SpTBXRadioGroupMeses"));
    grelha->addWidget(SpTBXRadioGroupMeses, 1, 2, 3, 1);

    auto *info = new QGridLayout;
    LabelUltBak = new QLabel(aba);
    LabelUltInd = new QLabel(aba);
    LabelUltInt = new QLabel(aba);
    info->addWidget(new QLabel(QStringLiteral("Ultima cópia de segurança"), aba), 0, 0);
    info->addWidget(LabelUltBak, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("Ultima verificação de integridade"), aba), 1, 0);
    info->addWidget(LabelUltInd, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("Ultima reintegração de movimentos"), aba), 2, 0);
    info->addWidget(LabelUltInt, 2, 1);
    grelha->addLayout(info, 2, 1);

    auto *botoes = CriarBotoesAba(aba, 1);
    botoes->insertWidget(0, btnOrdenar);
    grelha->addLayout(botoes, 4, 0, 1, 3);
    grelha->setColumnStretch(0, 3);
    grelha->setColumnStretch(1, 2);
    return aba;
}

// Builds the button row for tab 1, 2 or 3. Buttons that act take a member function and are
// returned, so they can be kept in a field; buttons that change tab carry the target's index.
QHBoxLayout *TFrameFirmas::CriarBotoesAba(QWidget *aba, int numero)
{
    auto *botoes = new QHBoxLayout;
    const auto adicionar = [this, aba, botoes](const char *nome, const QString &texto, int tag,
                                               void (TFrameFirmas::*accao)()) {
        QPushButton *b = botao(aba, nome, texto, tag);
        connect(b, &QPushButton::clicked, this, accao);
        botoes->addWidget(b);
        return b;
    };
    // The tab buttons carry the tab they show as their Tag.
    const auto navegar = [this, aba, botoes](const char *nome, const QString &texto, int tag) {
        QPushButton *b = botao(aba, nome, texto, tag);
        connect(b, &QPushButton::clicked, this, [this, tag] { SeleccionarAba(tag); });
        botoes->addWidget(b);
    };
    switch (numero) {
    case 1:
        BtnSeleccionarFirma = adicionar("BtnSeleccionarFirma", QStringLiteral("&Seleccionar Firma"), 0,
                                        &TFrameFirmas::BtnSeleccionarFirmaClick);
        btnNovaFirma1 =
            adicionar("btnNovaFirma1", QStringLiteral("Criar Nova Firma"), 0, &TFrameFirmas::btnNovaFirmaClick);
        BtnCopias = adicionar("BtnCopias", QStringLiteral("Copias de Segurança"), 0, &TFrameFirmas::BtnCopiasClick);
        btnVerIntegridade = adicionar("btnVerIntegridade", QStringLiteral("Verificar Integridade"), 0,
                                      &TFrameFirmas::btnVerIntegridadeClick);
        navegar("btnAbaDados1", QStringLiteral("Dados da Firma  "), 2);
        navegar("btnAbaManutencao1", QStringLiteral("Manutenção  "), 3);
        break;
    case 2:
        navegar("btnAbaLista2", QStringLiteral("  Lista de Firmas"), 1);
        SpTBXButton10 = adicionar("SpTBXButton10", QStringLiteral("&Seleccionar Firma"), 0,
                                  &TFrameFirmas::BtnSeleccionarFirmaClick);
        btnNovaFirma2 = adicionar("btnNovaFirma2", QStringLiteral("Nova Firma"), 0, &TFrameFirmas::btnNovaFirmaClick);
        navegar("btnAbaManutencao2", QStringLiteral("Manutenção  "), 3);
        break;
    default:
        navegar("btnAbaLista3", QStringLiteral("  Lista de Firmas"), 1);
        navegar("btnAbaDados3", QStringLiteral("  Dados da Firma"), 2);
        SpTBXButton4 =
            adicionar("SpTBXButton4", QStringLiteral("&Seleccionar Firma"), 0, &TFrameFirmas::BtnSeleccionarFirmaClick);
        SpTBXButton6 =
            adicionar("SpTBXButton6", QStringLiteral("Copias de Segurança"), 0, &TFrameFirmas::BtnCopiasClick);
        SpTBXButton5 = adicionar("SpTBXButton5", QStringLiteral("Verificar Integridade da Firma"), 0,
                                 &TFrameFirmas::btnVerIntegridadeClick);
        break;
    }
    botoes->addStretch();
    // Help on the tab's own topic: "btnAjuda1" to "btnAjuda3", Tags 1 to 3.
    QPushButton *ajuda =
        botao(aba, QStringLiteral("btnAjuda%1").arg(numero).toLatin1().constData(), QStringLiteral("Ajuda"), numero);
    connect(ajuda, &QPushButton::clicked, this, [this, numero] { Ajuda(numero); });
    DefinirTopicoAjuda(aba, TopicoAjudaAba(numero));
    botoes->addWidget(ajuda);
    return botoes;
}

// Makes the cursor follow the grid's current row; aoMudarFirmaOuAno does the opposite. The grid
// must already have its model, because setModel replaces the selection model connected here.
void TFrameFirmas::LigarGrelha(QTableView *grelha, db::CursorBase &cursor)
{
    if (!grelha || !grelha->selectionModel())
        return;
    connect(grelha->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&cursor](const QModelIndex &actual) {
                // The record is compared before moving. When the grid changed because the cursor
                // moved, they already agree and the exchange ends here.
                if (actual.isValid() && cursor.isOpen() && cursor.recNo() != db::CursorModel::recNoOfRow(actual.row()))
                    cursor.setRecNo(db::CursorModel::recNoOfRow(actual.row()));
            });
}

// Brings the grids, the month choice and the header into line with the cursors after either one
// moves.
void TFrameFirmas::aoMudarFirmaOuAno()
{
    if (!DM)
        return;
    // The grids follow the data sets' current rows.
    for (auto [grelha, cursor] : {std::pair<QTableView *, db::CursorBase *>{DBGridEhFirmas, &DM->tbFirmas},
                                  std::pair<QTableView *, db::CursorBase *>{DBGridEhFirmasAnos, &DM->tbFirCtr}}) {
        if (!grelha->model() || !cursor->isOpen())
            continue;
        // A negative row means there is nothing to select. An unchanged row is left alone, which
        // keeps the user's column and avoids a needless selection signal.
        const int linha = db::CursorModel::rowOfRecNo(cursor->recNo());
        if (linha >= 0 && grelha->currentIndex().row() != linha)
            grelha->setCurrentIndex(grelha->model()->index(linha, 0));
    }
    const db::Cursor &anos = DM->tbFirCtr;
    const db::Cursor &firmas = DM->tbFirmas;
    // The month stored with the year comes first; the company's own current month serves when it
    // has no year rows.
    if (anos.isOpen() && !anos.isEmpty())
        SpTBXRadioGroupMeses->SetItemIndex(int(anos.asInteger(QStringLiteral("FMes"))));
    else if (firmas.isOpen() && !firmas.isEmpty())
        SpTBXRadioGroupMeses->SetItemIndex(int(firmas.asInteger(QStringLiteral("FirMesCorr"))));
    MostrarCabecalho();
}

// Fills the header labels from the current company and year, blank where a list is closed or
// empty. Company 7 shows as 007 and month 3 as 03. It uses DM without testing it, so the caller
// must have done so, as aoMudarFirmaOuAno does.
void TFrameFirmas::MostrarCabecalho()
{
    const db::Cursor &firmas = DM->tbFirmas;
    const db::Cursor &anos = DM->tbFirCtr;
    const bool temFirma = firmas.isOpen() && !firmas.isEmpty();
    const bool temAno = anos.isOpen() && !anos.isEmpty();
    LabelFirNumero->setText(
        temFirma ? QStringLiteral("%1").arg(firmas.asInteger(QStringLiteral("FirNumero")), 3, 10, QLatin1Char('0'))
                 : QString());
    LabelFirNome->setText(temFirma ? firmas.asString(QStringLiteral("FirNome")) : QString());
    LabelFAno->setText(temAno ? anos.asString(QStringLiteral("FAno")) : QString());
    LabelFMes->setText(
        temAno ? QStringLiteral("%1").arg(anos.asInteger(QStringLiteral("FMes")), 2, 10, QLatin1Char('0')) : QString());
    LabelUltBak->setText(dataOuVazio(anos, "FUltBak"));
    LabelUltInd->setText(dataOuVazio(anos, "FUltInd"));
    LabelUltInt->setText(dataOuVazio(anos, "FUltInt"));
    LabelMemoAno->setText(QStringLiteral("Ano de") +
                          (temAno ? QLatin1Char(' ') + anos.asString(QStringLiteral("FAno")) : QString()));
}

// The main window holds the working context when it exists; without it, the copy last applied by
// this frame stands in.
ContextoFirma TFrameFirmas::Contexto() const
{
    if (!Form1)
        return m_contexto;
    ContextoFirma c;
    c.FirmaActual = Form1->FirmaActual;
    c.AnoActual = Form1->AnoActual;
    c.MesActual = Form1->MesActual;
    c.NomeFirma = Form1->NomeFirma;
    c.ContribuinteFirma = Form1->ContribuinteFirma;
    return c;
}

// Publishes an opened company-year: keeps a copy for use without Form1, then updates the main
// window's values, captions and period menu.
void TFrameFirmas::AplicarContexto(const ContextoFirma &c)
{
    m_contexto = c;
    if (!Form1)
        return;
    Form1->FirmaActual = c.FirmaActual;
    Form1->AnoActual = c.AnoActual;
    Form1->MesActual = c.MesActual;
    Form1->NomeFirma = c.NomeFirma;
    Form1->ContribuinteFirma = c.ContribuinteFirma;
    Form1->SpTBXSubmenuFirma->setText(QStringLiteral("Firma %1").arg(c.FirmaActual, 3, 10, QLatin1Char('0')));
    Form1->SpTBXSubmenuAno->setText(QString::number(c.AnoActual));
    // The month is used as a list index, so one outside the list leaves the caption as it was.
    if (c.MesActual >= 0 && c.MesActual < NomesMeses().size())
        Form1->SpTBXSubmenuMes->setText(NomesMeses().at(c.MesActual));
    Form1->SpTBXLabelFirma->setText(c.NomeFirma);
    // The period items are keyed by 1000 plus the month, the same numbers MudarPeriodo takes:
    // month 3 is item 1003.
    const auto item = Form1->ItensPeriodo.find(1000 + c.MesActual);
    if (item != Form1->ItensPeriodo.end() && item->second)
        item->second->setChecked(true);
}

// Opens the selected company-year at the month shown in the radio group; 1 means it opened. The
// opening works on a copy, so a failure leaves the published context as it was. A failure in modo
// 0 also returns from the data or maintenance tab to the list.
int TFrameFirmas::AbrirFirma(int modo)
{
    ContextoFirma contexto = Contexto();
    const int resultado = AbrirFirmaAno(SpTBXRadioGroupMeses->ItemIndex(), modo, contexto);
    if (resultado == 1)
        AplicarContexto(contexto);
    else if (modo == 0 && AbaActiva() > 1)
        SeleccionarAba(1);
    return resultado;
}

// Changes the month of the open company-year from the period menu and returns the result of
// AbrirFirma, or 0 when it refuses to try.
int TFrameFirmas::MudarPeriodo(int tag)
{
    // The period menu carries 1000 to 1014; the radio group has 15 items.
    if (tag < 1000 || tag > 1000 + PeriodosDoAno - 1 || !DM)
        return 0;
    const ContextoFirma c = Contexto();
    const db::Cursor &firmas = DM->tbFirmas;
    const db::Cursor &anos = DM->tbFirCtr;
    if (!firmas.isOpen() || firmas.isEmpty() || !anos.isOpen() || anos.isEmpty())
        return 0;
    // AbrirFirma opens what the lists stand on. If the user has moved them, say to company 7 while
    // company 5 is open, a month change would switch company, so it is refused unless both lists
    // match the context.
    if (firmas.asInteger(QStringLiteral("FirNumero")) != c.FirmaActual ||
        firmas.asInteger(QStringLiteral("FirAnoCorr")) != c.AnoActual ||
        anos.asInteger(QStringLiteral("FNumero")) != c.FirmaActual ||
        anos.asInteger(QStringLiteral("FAno")) != c.AnoActual)
        return 0;
    // Tag 1000 selects item 0 and tag 1014 item 14. This has to come before AbrirFirma, which
    // reads the month from the radio group.
    SpTBXRadioGroupMeses->SetItemIndex(tag - 1000);
    const int resultado = AbrirFirma(1);
    if (Form1 && Form1->PaginaActiva() == TForm1::TAB_LANCAMENTOS)
        Form1->PedirAoFrame(TForm1::TAB_LANCAMENTOS, PedidoFrame::FocoPrincipal);
    return resultado;
}

// Answers requests from the main window; the result says whether the request was handled. The two
// focus requests return false when the list tab is not the one in view.
bool TFrameFirmas::PedidoDaJanela(PedidoFrame pedido, int valor)
{
    switch (pedido) {
    case PedidoFrame::Aba:
        SeleccionarAba(valor);
        return true;
    case PedidoFrame::MostrarAbas:
        TabControlFirmas->tabBar()->setVisible(valor != 0);
        return true;
    case PedidoFrame::Tema:
        IconeAbaSegundoTema(SpLabelFrameFirmasTabIcon);
        return true;
    case PedidoFrame::FocoPrincipal:
        return FocarGrelhaFirmas();
    case PedidoFrame::FocoAnos:
        return FocarGrelhaAnos();
    case PedidoFrame::MudarPeriodo:
        // Handled even when nothing changes: the lists may stand elsewhere.
        MudarPeriodo(valor);
        return true;
    case PedidoFrame::PaginaMostrada:
        aoMudarFirmaOuAno();
        return true;
    default:
        return false;
    }
}

// Ignores an index outside the tabs. A real change runs TabControlFirmasActiveTabChange, with the
// posting and opening that go with it.
void TFrameFirmas::SeleccionarAba(int aba)
{
    if (aba >= 0 && aba < TabControlFirmas->count())
        TabControlFirmas->setCurrentIndex(aba);
}

int TFrameFirmas::AbaActiva() const
{
    return TabControlFirmas->currentIndex();
}

// Saves pending rows when the tab changes, and lets the data and maintenance tabs show only with a
// company-year open.
void TFrameFirmas::TabControlFirmasActiveTabChange(int aba)
{
    if (m_aMudarAba || !DM)
        return;
    // The tab being left is kept before it is overwritten, as it decides the posting: the company
    // row is posted on leaving the data tab (2), the year row on leaving whichever tab is current.
    const int anterior = m_abaAnterior;
    m_abaAnterior = aba;
    try {
        if (DM->tbFirmas.state() != db::CursorState::Browse && anterior == 2)
            DM->tbFirmas.post();
        if (DM->tbFirCtr.state() != db::CursorState::Browse)
            DM->tbFirCtr.post();
    } catch (const db::Error &e) {
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
    }
    m_alteracoesPendentes = false;
    if (aba != 2 && aba != 3)
        return;
    // The pending rows are posted before this, so the opening starts from stored data.
    if (AbrirFirma(0) != 1) {
        // AbrirFirma may already have gone back to tab 1, running this handler again for that
        // change. The flag keeps the setCurrentIndex here from starting another round, and
        // m_abaAnterior is therefore set by hand.
        m_aMudarAba = true;
        TabControlFirmas->setCurrentIndex(1);
        m_abaAnterior = 1;
        m_aMudarAba = false;
        return;
    }
    if (aba == 2) {
        m_colunaContagem = QStringLiteral("Totais");
        MostrarContagem(m_colunaContagem, {});
        CarregarDados();
        // Disabled after CarregarDados, so that both buttons end up off whatever the loading did
        // to them: nothing has been edited yet.
        btnGravarDados->setEnabled(false);
        btnCancelarDados->setEnabled(false);
    }
}

// Gives the company grid the focus if this page and its list tab are in view; without Form1 the
// page counts as shown. Otherwise it returns false, with a message in development mode.
bool TFrameFirmas::FocarGrelhaFirmas()
{
    const bool nestaPagina = (!Form1 || Form1->PaginaActiva() == TForm1::TAB_FIRMAS) && AbaActiva() == 1;
    if (!nestaPagina) {
        if (ID && ID->ModoDevelop)
            Mensagem(QStringLiteral("Erro: GridFirmas_SetFocus"), ui::MessageType::Warning, ui::Button::Ok);
        return false;
    }
    DBGridEhFirmas->setFocus();
    // Moves the current cell to column 1, the name, within the same row. The row does not change,
    // so currentRowChanged is not emitted and the cursor stays put.
    if (DBGridEhFirmas->model() && DBGridEhFirmas->currentIndex().isValid())
        DBGridEhFirmas->setCurrentIndex(DBGridEhFirmas->model()->index(DBGridEhFirmas->currentIndex().row(), 1));
    return true;
}

bool TFrameFirmas::FocarGrelhaAnos()
{
    const bool nestaPagina = (!Form1 || Form1->PaginaActiva() == TForm1::TAB_FIRMAS) && AbaActiva() == 1;
    if (!nestaPagina) {
        if (ID && ID->ModoDevelop)
            Mensagem(QStringLiteral("Erro: GridFirmas_SetFocus"), ui::MessageType::Warning, ui::Button::Ok);
        return false;
    }
    DBGridEhFirmasAnos->setFocus();
    return true;
}

// Opens the selected year and goes to the page saved in Form1, bringing back the side menu and
// toolbar. If the opening fails, the focus returns to the company list.
void TFrameFirmas::BtnSeleccionarFirmaClick()
{
    if (AbrirFirma(0) == 1) {
        if (Form1) {
            BloqueioDesenho bloqueio(Form1);
            // A saved page that is this one, or none at all, would leave the user here after
            // opening, so the clean page is shown instead.
            if (Form1->PaginaGuardada == TForm1::TAB_FIRMAS || Form1->PaginaGuardada < 0)
                Form1->PaginaGuardada = TForm1::TAB_CLEAN;
            Form1->MostrarMenuLateral();
            Form1->MAIN_TOOLBAR->setVisible(true);
            Form1->MostrarPagina(Form1->PaginaGuardada);
        }
    } else if (AbaActiva() == 1) {
        FocarGrelhaFirmas();
    }
    DebugTrace(QString());
}

// Switches the company list between number and name order. With no index fields value(0) is empty,
// so the first click then orders by number.
void TFrameFirmas::btnOrdenarClick()
{
    if (!DM)
        return;
    db::Cursor &firmas = DM->tbFirmas;
    const bool porNumero = firmas.indexFields().value(0).startsWith(QLatin1String("FirNumero"));
    // The bookmark is taken before the index changes and restored after the refresh, so the same
    // company stays current at its new position.
    const qint64 marca = firmas.isOpen() ? firmas.bookmark() : 0;
    firmas.setIndexName(porNumero ? QStringLiteral("ixFirNome") : QStringLiteral("ixFirNumero"));
    if (firmas.isOpen()) {
        firmas.refresh();
        firmas.gotoBookmark(marca);
    }
    DBGridEhFirmas->setFocus();
}

// Shows the new-company dialog, using the shared instance if there is one. A local dialog must
// live to the end of the function, because its number and year are read after it closes.
void TFrameFirmas::btnNovaFirmaClick()
{
    std::unique_ptr<TFormFirmaNova> local;
    TFormFirmaNova *dialogo = FormFirmaNova;
    if (!dialogo) {
        local = std::make_unique<TFormFirmaNova>(window());
        dialogo = local.get();
    }
    const bool gravada = dialogo->Mostrar() == ui::ModalResult::Yes;
    // The dialog leaves the company row in edit or insert when the user gives up after the year
    // was accepted; cancelling returns the list to Browse before anything else uses it.
    if (DM && DM->tbFirmas.isOpen() && DM->tbFirmas.state() != db::CursorState::Browse)
        DM->tbFirmas.cancel();
    if (!gravada)
        return;
    // An Angolan company needs the Angola report tables.
    const QString ficheiro = FicheiroFirmaAno(dialogo->EditFirmaNum->value(), dialogo->EditFirmaAno->value());
    // The program restarts only if the tables were copied.
    if (OferecerTabelasAngolaFirmaNova(ficheiro) == OfertaTabelasAngola::Copiadas)
        ReiniciarPrograma(window());
}

// Tries to open the selected year and then shows the backup option whether or not that worked,
// unlike the integrity check, which needs an open year.
void TFrameFirmas::BtnCopiasClick()
{
    const int aberta = AbrirFirma(0);
    {
        // Lives for the inner block, so the list's controls work again before the focus returns to
        // the grid.
        db::ControlsDisabled parado(DM ? &DM->tbFirmas : nullptr);
        // The backup dialog learns whether the year is open through the
        // working context it reads.
        if (OpcaoRegistada(QStringLiteral("TfmBackupsTBX")))
            ExecutarOpcaoRegistada(QStringLiteral("TfmBackupsTBX"));
        else
            OpcaoExterna(QString(), 91);
    }
    Q_UNUSED(aberta);
    if (AbaActiva() == 1)
        FocarGrelhaFirmas();
}

void TFrameFirmas::btnVerIntegridadeClick()
{
    if (AbrirFirma(0) == 1) {
        db::ControlsDisabled parado(DM ? &DM->tbFirmas : nullptr);
        OpcaoExterna(QStringLiteral("TFormIndexar"), 92);
    }
    if (AbaActiva() == 1)
        FocarGrelhaFirmas();
}

// Maps tab numbers 1 to 3 to their help topics. Other numbers, such as the 0 sent by the
// instructions button, give the presentation topic.
QString TFrameFirmas::TopicoAjudaAba(int tag)
{
    static const QStringList topicosAjuda = {QStringLiteral("Firmas_Seleccao"), QStringLiteral("Firmas_Dados"),
                                             QStringLiteral("Firmas_Manutencao")};
    return tag >= 1 && tag <= 3 ? topicosAjuda.at(tag - 1) : QStringLiteral("Apresentacao");
}

void TFrameFirmas::Ajuda(int tag)
{
    AbrirTopicoAjuda(TopicoAjudaAba(tag), window());
}

// Carries out a menu entry by its number. The theme entries are translated (913 becomes theme 13,
// 999 theme 99), and a number without a case here, such as 99, goes on to Form1.
void TFrameFirmas::FirmasSelOpcaoClick(int tag)
{
    if (!Form1)
        return;
    switch (tag) {
    case 51:
        Form1->MenuAjuda(51);
        break;
    case 913:
        Form1->AplicarTema(13);
        break;
    case 999:
        Form1->AplicarTema(99);
        break;
    case 52:
        OpcaoExterna(QStringLiteral("TAcessoRemoto"), tag);
        break;
    case 901:
        if (ID) {
            // Restores the three display options in memory and, if there is a configuration file,
            // on disk too. The dots are part of the key names, so they must match wherever the
            // keys are read.
            ID->MostrarMenuLateral = ID->MostrarBarraFerramentas = ID->MostrarAbas = true;
            if (FicheiroConfiguracao) {
                const QString s = QStringLiteral("Sistema e Interface");
                FicheiroConfiguracao->writeBool(s, QStringLiteral("Mostrar menu lateral........."), true);
                FicheiroConfiguracao->writeBool(s, QStringLiteral("Mostrar barra de ferramentas."), true);
                FicheiroConfiguracao->writeBool(s, QStringLiteral("Mostrar abas nas janelas....."), true);
            }
            Form1->AplicarOpcoesVisualizar();
            // Applying the options can show the side menu and toolbar, so both are hidden again
            // afterwards; BtnSeleccionarFirmaClick brings them back once a company is opened.
            Form1->OcultarMenuLateral();
            Form1->MAIN_TOOLBAR->setVisible(false);
        }
        break;
    default:
        Form1->ExecutarOpcao(tag);
        break;
    }
}

// Runs the option registered under the given name. An empty or unregistered name leads to the
// notice that the option is not available, chosen by the tag.
void TFrameFirmas::OpcaoExterna(const QString &classe, int tag)
{
    if (!classe.isEmpty() && OpcaoRegistada(classe)) {
        ExecutarOpcaoRegistada(classe);
        return;
    }
    AvisarOpcaoNaoDisponivel(window(), tag);
}

// Enter in either grid opens the selected year. Returning true consumes the key, so the table does
// not handle it as well.
bool TFrameFirmas::eventFilter(QObject *objecto, QEvent *evento)
{
    if ((objecto == DBGridEhFirmas || objecto == DBGridEhFirmasAnos) && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            BtnSeleccionarFirmaClick();
            return true;
        }
    }
    return QWidget::eventFilter(objecto, evento);
}

// Registers how the main window creates this page, and the notice for a year whose file is
// missing.
void RegistarFrameFirmas()
{
    RegistarFrame(TForm1::TAB_FIRMAS, [](QWidget *pagina) { return new TFrameFirmas(pagina); });
    // A year this frame cannot open for a missing file is refused to
    // anyone but a supervisor as the other supervisor options are.
    RegistarAvisoFicheiroEmFalta([](const QString &caminho) {
        // The notice is built as HTML, so each text is escaped: a path containing & or < shows as
        // written. The list must hold at least four texts.
        const QStringList texto = TextoFicheiroEmFaltaSemDireitos(caminho);
        AvisoAcessoRestrito({QStringLiteral("<b>") + texto.at(0).toHtmlEscaped() + QStringLiteral("</b>"),
                             QStringLiteral("<br>") + texto.at(1).toHtmlEscaped(),
                             QStringLiteral("<br><br>") + texto.at(2).toHtmlEscaped(),
                             QStringLiteral("<br><br>") + texto.at(3).toHtmlEscaped()});
    });
}
