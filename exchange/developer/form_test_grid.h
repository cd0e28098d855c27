#pragma once

#include "core/helpers/instancia_unica.h"
#include "platform/db/cursor_query.h"
#include "platform/report/data_set.h"

#include <QWidget>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTabWidget;
class ModeloDataSet;
namespace db
{
class CursorModel;
}

// The developer's grid viewer: the report query's rows and text
// (DebugShowQuery), or one of the report's in-memory tables NewTable1 to
// NewTable9 ("CS 1" to "CS 9"). Exists only in developer mode.
class TFormTestGrid : public QWidget
{
    Q_OBJECT

public:
    explicit TFormTestGrid(QWidget *parent = nullptr);
    ~TFormTestGrid() override;

    QTabWidget *Paginas = nullptr;
    QTableView *DBGridEh1 = nullptr;
    QPushButton *btnOFF = nullptr;
    QPushButton *btnSair = nullptr;
    QPushButton *btnSair2 = nullptr;
    QPushButton *BtnCS[9] = {};
    QPlainTextEdit *RzMemo1 = nullptr;
    QTableView *DBGridEh2 = nullptr;

    void FormCreate();
    // "CS 1" to "CS 9" by their Tag, 91 to 99.
    void SelectCSxx(int tag);
    void btnOFFClick();
    void Sair();
    // What DebugShowQuery shows: the rows and text of the report query.
    void MostrarQuery(const QString &caption, const QString &sql, std::shared_ptr<const report::DataSet> linhas);

private:
    void Desligar();

    // The spare table the "CS" buttons point at the in-memory tables.
    std::unique_ptr<db::QueryCursor> tbVarios;
    db::CursorModel *m_modeloVarios = nullptr;
    ModeloDataSet *m_modeloMapas = nullptr;
    InstanciaUnica<TFormTestGrid> m_instancia;
};

extern TFormTestGrid *FormTestGrid;
