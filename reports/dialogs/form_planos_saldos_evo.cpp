/*
 * Shows how one account's debits, credits and balances develop over the periods, and prints the
 * same rows. The account is the current record of the chart's cursor, chosen by Plano, which has
 * to be set before the dialog is shown because showEvent() calculates from it.
 * CalcularSaldosEvolutivos() reads the record, keeps the rows in m_linhas and fills the grid; the
 * navigation buttons move the cursor and run it again. Printing and the journal button work from
 * m_linhas and ContaActual as last calculated, not from the cursor.
 */
#include "reports/dialogs/form_planos_saldos_evo.h"

#include "core/charts/chart.h"
#include "core/database/tdm.h"
#include "core/helpers/file_check.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "ledger/charts/frame_planos.h"
#include "platform/db/cursor.h"
#include "platform/ui/interaction.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/report_runner.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

TFormPlanosSaldosEvo *FormPlanosSaldosEvo = nullptr;

namespace
{

const QColor kVerde(0, 128, 0);
const QColor kGrena(128, 0, 0);

// Makes a right-aligned amount cell. No value gives a blank cell, which differs from a zero.
// Without a given colour the sign decides: negative is dark red, zero and positive are green. The
// caller has to put the item into a table, which then owns it.
QTableWidgetItem *celula(const std::optional<Money> &valor, std::optional<QColor> cor = std::nullopt)
{
    auto *item = new QTableWidgetItem(valor ? valor->toString() : QString());
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (valor && !cor)
        cor = valor->isNegative() ? kGrena : kVerde;
    if (cor)
        item->setForeground(*cor);
    return item;
}

// Plano counts from 1 here: 2 is analytic, 3 cost centres, and any other value falls back to the
// general chart, as in CursorDoPlano().
Chart chartDoPlano(int plano)
{
    return plano == 2 ? Chart::Analitico : plano == 3 ? Chart::Custos : Chart::Geral;
}

} // namespace

TFormPlanosSaldosEvo::TFormPlanosSaldosEvo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPlanosSaldosEvo"));
    setWindowTitle(QStringLiteral("Saldos Evolutivos"));
    setModal(true);

    NxHeaderPanel1 = new QLabel(this);
    // Without this a description holding markup would be rendered as rich text.
    NxHeaderPanel1->setTextFormat(Qt::PlainText); // the account's description as typed
    NxHeaderPanel1->setObjectName(QStringLiteral("NxHeaderPanel1"));
    NxHeaderPanel1->setStyleSheet(QStringLiteral("font-weight: bold;"));

    // The rows have to hold every line of m_linhas plus the footer, which goes right below them.
    DBGridEh_SalEvo = new QTableWidget(16, 5, this);
    DBGridEh_SalEvo->setObjectName(QStringLiteral("DBGridEh_SalEvo"));
    DBGridEh_SalEvo->setHorizontalHeaderLabels({QStringLiteral("Mês"), QStringLiteral("Débitos"),
                                                QStringLiteral("Créditos"), QStringLiteral("Saldo Mensal"),
                                                QStringLiteral("Saldo Total")});
    DBGridEh_SalEvo->verticalHeader()->hide();
    DBGridEh_SalEvo->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh_SalEvo->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh_SalEvo->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    DBGridEh_SalEvo->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Room for the 16 rows at 22 pixels each plus 30 more, 382 in all.
    DBGridEh_SalEvo->setMinimumSize(520, 16 * 22 + 30);
    connect(DBGridEh_SalEvo, &QTableWidget::cellDoubleClicked, this, [this] { btnDiarioClick(); });

    auto *navegador = new QHBoxLayout;
    const QString setas[] = {QStringLiteral("|◀"), QStringLiteral("◀"), QStringLiteral("▶"), QStringLiteral("▶|")};
    const QString dicas[] = {QStringLiteral("Primeira conta"), QStringLiteral("Conta anterior"),
                             QStringLiteral("Conta seguinte"), QStringLiteral("Última conta")};
    // The position is the command: DBNavigator1Click() receives 0 for first, 1 for previous, 2 for
    // next and 3 for last, so arrows, hints and its switch have to keep one order. Each lambda
    // copies i, which is gone after the loop.
    for (int i = 0; i < 4; ++i) {
        DBNavigator1[i] = new QToolButton(this);
        DBNavigator1[i]->setText(setas[i]);
        DBNavigator1[i]->setToolTip(dicas[i]);
        connect(DBNavigator1[i], &QToolButton::clicked, this, [this, i] { DBNavigator1Click(i); });
        navegador->addWidget(DBNavigator1[i]);
    }

    btnDiario = new QPushButton(QStringLiteral("&Diário de Movimentos"), this);
    btnDiario->setObjectName(QStringLiteral("btnDiario"));
    btnImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    // None of the buttons becomes the one that Enter presses by default.
    for (QPushButton *b : {btnDiario, btnImprimir, btnSair})
        b->setAutoDefault(false);
    connect(btnDiario, &QPushButton::clicked, this, &TFormPlanosSaldosEvo::btnDiarioClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TFormPlanosSaldosEvo::btnImprimirClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    navegador->addStretch();
    navegador->addWidget(btnDiario);
    navegador->addWidget(btnImprimir);
    navegador->addWidget(btnSair);
    auto *l = new QVBoxLayout(this);
    l->addWidget(NxHeaderPanel1);
    l->addWidget(DBGridEh_SalEvo, 1);
    l->addLayout(navegador);

    // Only the instance that takes the global installs the hook, and the destructor removes it
    // under the same condition.
    if (m_instancia.Tomar(FormPlanosSaldosEvo, this)) {
        TFramePlanos::AbrirSaldosEvolutivos = [](int plano) {
            if (!FormPlanosSaldosEvo)
                return;
            // Has to come before showModal(), which leads to showEvent() and so to the calculation
            // for this chart.
            FormPlanosSaldosEvo->Plano = plano;
            ui::interaction().showModal(*FormPlanosSaldosEvo);
        };
    }
}

TFormPlanosSaldosEvo::~TFormPlanosSaldosEvo()
{
    if (m_instancia.Tomada())
        TFramePlanos::AbrirSaldosEvolutivos = nullptr;
}

// A cursor set in m_cursor wins over the program's tables. Otherwise the result points at DM's own
// table, not at a copy, so moving it moves that table's current record. Null if there is neither;
// callers check for it.
db::Cursor *TFormPlanosSaldosEvo::CursorDoPlano() const
{
    if (m_cursor)
        return m_cursor;
    if (!DM)
        return nullptr;
    return Plano == 2 ? &DM->tbPlaAna : Plano == 3 ? &DM->tbPlaCus : &DM->tbPlaGer;
}

ContextoMapa TFormPlanosSaldosEvo::Contexto() const
{
    return m_contexto ? *m_contexto : ContextoMapaDoPrograma();
}

// Calculates at each showing, so a dialog that is reused follows the current record and chart.
void TFormPlanosSaldosEvo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    CalcularSaldosEvolutivos();
}

void TFormPlanosSaldosEvo::CalcularSaldosEvolutivos()
{
    const ChartInfo &info = chartInfo(chartDoPlano(Plano));
    db::Cursor *cursor = CursorDoPlano();
    std::array<Money, 16> debitos{}, creditos{};
    QString tipo, descricao;
    // Cleared first, so that without a record no earlier account stays behind. The amounts then
    // remain zero and the type empty, which also disables the journal button below.
    ContaActual.clear();
    if (cursor && cursor->isOpen() && !cursor->isEmpty()) {
        ContaActual = cursor->asString(QString::fromLatin1(info.codeField));
        tipo = cursor->asString(QString::fromLatin1(info.typeField));
        descricao = cursor->asString(QString::fromLatin1(info.descField));
        // Reads one debit and one credit column for each of the 16 periods, 0 to 15.
        for (int i = 0; i < 16; ++i) {
            debitos[std::size_t(i)] = cursor->asMoney(balanceColumn(info.chart, true, i));
            creditos[std::size_t(i)] = cursor->asMoney(balanceColumn(info.chart, false, i));
        }
    }
    // Only accounts of type "M" offer the journal.
    btnDiario->setEnabled(tipo == QLatin1String("M"));
    NxHeaderPanel1->setText(QStringLiteral("Conta ") + ContaActual + QStringLiteral(" :   ") + descricao);

    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments, and hides the free function.
    m_linhas = ::CalcularSaldosEvolutivos(debitos, creditos, Contexto().mes);
    Money totais[3];
    for (int r = 0; r < int(m_linhas.size()); ++r) {
        const LinhaSaldoEvolutivo &l = m_linhas[std::size_t(r)];
        // Replacing an item deletes the former one, so repeated calculations do not pile up cells.
        DBGridEh_SalEvo->setItem(r, 0, new QTableWidgetItem(l.mes));
        DBGridEh_SalEvo->setItem(r, 1, celula(l.debito, kVerde));
        DBGridEh_SalEvo->setItem(r, 2, celula(l.credito, kGrena));
        DBGridEh_SalEvo->setItem(r, 3, celula(l.saldoMes));
        DBGridEh_SalEvo->setItem(r, 4, celula(l.saldo));
        // Blank amounts count as zero: 100, blank and 50 add up to 150.
        totais[0] += l.debito.value_or(Money());
        totais[1] += l.credito.value_or(Money());
        totais[2] += l.saldoMes.value_or(Money());
    }
    // The footer: the sums of the period columns.
    const int rodape = int(m_linhas.size());
    auto *total = new QTableWidgetItem(QStringLiteral("Total"));
    QFont negrito = total->font();
    negrito.setBold(true);
    total->setFont(negrito);
    DBGridEh_SalEvo->setItem(rodape, 0, total);
    for (int c = 0; c < 3; ++c) {
        // Debit and credit totals keep their column's colour; the total of the monthly balances is
        // coloured by its sign.
        QTableWidgetItem *item = celula(totais[c], c == 0   ? std::optional<QColor>(kVerde)
                                                   : c == 1 ? std::optional<QColor>(kGrena)
                                                            : std::nullopt);
        item->setFont(negrito);
        DBGridEh_SalEvo->setItem(rodape, c + 1, item);
    }
    // The last column is not summed, so its footer cell stays empty.
    DBGridEh_SalEvo->setItem(rodape, 4, new QTableWidgetItem());
    DBGridEh_SalEvo->setCurrentCell(0, 0);
    btnSair->setFocus();
}

// Moves the cursor and recalculates even if the record stayed the same. Any number other than 0, 1
// or 2 goes to the last account.
void TFormPlanosSaldosEvo::DBNavigator1Click(int botao)
{
    db::Cursor *cursor = CursorDoPlano();
    if (!cursor || !cursor->isOpen())
        return;
    switch (botao) {
    case 0:
        cursor->first();
        break;
    case 1:
        cursor->prior();
        break;
    case 2:
        cursor->next();
        break;
    default:
        cursor->last();
        break;
    }
    CalcularSaldosEvolutivos();
}

void TFormPlanosSaldosEvo::btnDiarioClick()
{
    // The receiver's chart number is one lower than Plano: the analytic chart, 2, is passed as 1.
    ExecutarOpcaoComValores(QStringLiteral("TFormMapaDiarios.Conta"), {Plano - 1, ContaActual});
}

void TFormPlanosSaldosEvo::btnImprimirClick()
{
    const ContextoMapa contexto = Contexto();
    NomeMapa = QStringLiteral("MapaSaldosEvolutivos");
    const QString mapa = FicheiroMapa(NomeMapa);
    if (!contexto.modoDevelop && !FicheiroExisteOuAvisa(contexto.ficheiro(mapa), this))
        return;
    auto linhas = std::make_shared<report::MemoryDataSet>(
        QStringList{QStringLiteral("Mes"), QStringLiteral("MesDeb"), QStringLiteral("MesCre"), QStringLiteral("SalMes"),
                    QStringLiteral("SalTot")});
    // A missing amount becomes an invalid QVariant, so the report can tell it from zero as the
    // grid does.
    auto valor = [](const std::optional<Money> &m) { return m ? QVariant::fromValue(*m) : QVariant(); };
    // Only the period rows are handed over; the footer's totals are not among them.
    for (const LinhaSaldoEvolutivo &l : m_linhas)
        linhas->addRow({l.mes, valor(l.debito), valor(l.credito), valor(l.saldoMes), valor(l.saldo)});
    // Registered before the report is prepared. Both ways out from here on have to remove it
    // again, the failed preparation included.
    frxReport1().setDataSet(QStringLiteral("frxSaldosEvolutivos"), linhas);
    if (!PrepareReport(contexto, mapa, false, true)) {
        frxReport1().removeDataSet(QStringLiteral("frxSaldosEvolutivos"));
        return;
    }
    static const char *const titulos[] = {"Saldos Evolutivos - Plano Geral", "Saldos Evolutivos - Plano Analítico",
                                          "Saldos Evolutivos - Centros de Custo"};
    DefinirCategoria(QStringLiteral(" Opções deste mapa"));
    // The clamp keeps the index inside the three titles: Plano 2 takes the second one. They are
    // read as UTF-8 because of the accented letter.
    DefinirVariavelTexto(QStringLiteral("Titulo"), QString::fromUtf8(titulos[qBound(1, Plano, 3) - 1]));
    DefinirVariavelTexto(QStringLiteral("Conta"), NxHeaderPanel1->text());
    ShowReport(contexto, false);
    // No later report reads this account's rows.
    frxReport1().removeDataSet(QStringLiteral("frxSaldosEvolutivos"));
}
