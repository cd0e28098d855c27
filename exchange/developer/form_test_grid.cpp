#include "exchange/developer/form_test_grid.h"

#include "exchange/developer/modelo_data_set.h"
#include "platform/db/cursor_model.h"
#include "platform/db/error.h"
#include "platform/ui/interaction.h"
#include "reports/runner/query_mapas.h"
#include "reports/runner/report_runner.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <exception>

TFormTestGrid *FormTestGrid = nullptr;

namespace
{

const QString kNenhum = QStringLiteral("(nenhum)");

} // namespace

TFormTestGrid::TFormTestGrid(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFormTestGrid"));
    Paginas = new QTabWidget(this);

    auto *grelha = new QWidget(Paginas);
    DBGridEh1 = new QTableView(grelha);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    btnOFF = new QPushButton(QStringLiteral("OFF"), grelha);
    btnSair = new QPushButton(QStringLiteral("Sair"), grelha);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnOFF);
    for (int i = 0; i < 9; ++i) {
        BtnCS[i] = new QPushButton(QStringLiteral("CS %1").arg(i + 1), grelha);
        BtnCS[i]->setObjectName(QStringLiteral("BtnCS%1").arg(i + 1));
        const int tag = 91 + i;
        connect(BtnCS[i], &QPushButton::clicked, this, [this, tag] { SelectCSxx(tag); });
        botoes->addWidget(BtnCS[i]);
    }
    botoes->addStretch();
    botoes->addWidget(btnSair);
    auto *layoutGrelha = new QVBoxLayout(grelha);
    layoutGrelha->addWidget(DBGridEh1, 1);
    layoutGrelha->addLayout(botoes);
    Paginas->addTab(grelha, QStringLiteral("Grid"));

    auto *sql = new QWidget(Paginas);
    RzMemo1 = new QPlainTextEdit(sql);
    RzMemo1->setObjectName(QStringLiteral("RzMemo1"));
    btnSair2 = new QPushButton(QStringLiteral("Sair"), sql);
    auto *layoutSql = new QVBoxLayout(sql);
    layoutSql->addWidget(RzMemo1, 1);
    layoutSql->addWidget(btnSair2, 0, Qt::AlignRight);
    Paginas->addTab(sql, QStringLiteral("SQL"));

    auto *mestre = new QWidget(Paginas);
    DBGridEh2 = new QTableView(mestre);
    auto *layoutMestre = new QVBoxLayout(mestre);
    layoutMestre->addWidget(DBGridEh2);
    Paginas->addTab(mestre, QStringLiteral("Master / Child"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Paginas);

    m_modeloVarios = new db::CursorModel(this);
    m_modeloMapas = new ModeloDataSet(this);
    connect(btnOFF, &QPushButton::clicked, this, &TFormTestGrid::btnOFFClick);
    connect(btnSair, &QPushButton::clicked, this, &TFormTestGrid::Sair);
    connect(btnSair2, &QPushButton::clicked, this, &TFormTestGrid::Sair);

    FormCreate();
    if (m_instancia.Tomar(FormTestGrid, this)) {
        SetDebugShowQuerySink(
            [this](const QString &caption, const QString &texto, std::shared_ptr<const report::DataSet> linhas) {
                MostrarQuery(caption, texto, std::move(linhas));
            });
    }
}

TFormTestGrid::~TFormTestGrid()
{
    DBGridEh1->setModel(nullptr);
    m_modeloVarios->setCursor(nullptr);
    if (m_instancia.Tomada())
        SetDebugShowQuerySink({});
}

void TFormTestGrid::FormCreate()
{
    setWindowTitle(kNenhum);
}

void TFormTestGrid::Desligar()
{
    DBGridEh1->setModel(nullptr);
    m_modeloVarios->setCursor(nullptr);
    m_modeloMapas->setDataSet(nullptr);
    if (tbVarios)
        tbVarios->close();
}

void TFormTestGrid::SelectCSxx(int tag)
{
    Desligar();
    const QString tabela = QStringLiteral("NewTable%1").arg(tag - 90);
    QString caption = tabela + QStringLiteral(" :: Index = ") + QStringLiteral(" :: (0 registos)");
    try {
        db::Database &base = QueryMapas().database();
        TQueryMapas::ensureMemorySchema(base);
        tbVarios = std::make_unique<db::QueryCursor>(base);
        tbVarios->setSql(QStringLiteral("SELECT * FROM MEMORY.") + tabela);
        tbVarios->open();
        caption = tabela + QStringLiteral(" :: Index = ") + QStringLiteral(" :: (") +
                  QString::number(tbVarios->recordCount()) + QStringLiteral(" registos)");
        QList<db::CursorColumn> colunas;
        for (const QString &campo : tbVarios->fieldNames())
            colunas.push_back({campo, campo});
        m_modeloVarios->setCursor(tbVarios.get());
        m_modeloVarios->setColumns(colunas);
        DBGridEh1->setModel(m_modeloVarios);
        setWindowTitle(caption);
    } catch (const std::exception &) {
        // The table does not exist until a report makes it.
        tbVarios.reset();
        setWindowTitle(caption + QStringLiteral(" (DESACTIVADA)"));
        ui::interaction().play(ui::Sound::BeepWarning);
    }
}

void TFormTestGrid::btnOFFClick()
{
    Desligar();
    setWindowTitle(kNenhum);
}

void TFormTestGrid::Sair()
{
    btnOFFClick();
    close();
}

void TFormTestGrid::MostrarQuery(const QString &caption, const QString &sql,
                                 std::shared_ptr<const report::DataSet> linhas)
{
    if (isVisible())
        close();
    Desligar();
    setGeometry(1, 1, 1278, height());
    m_modeloMapas->setDataSet(std::move(linhas));
    DBGridEh1->setModel(m_modeloMapas);
    setWindowTitle(caption);
    RzMemo1->setPlainText(sql);
    RzMemo1->viewport()->update();
    show();
}
