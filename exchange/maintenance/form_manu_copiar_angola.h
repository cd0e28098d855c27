#pragma once

#include "core/companies/tabelas_mapas_angola.h"
#include "core/helpers/instancia_unica.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
namespace db
{
class Database;
}

// Replaces the working common database's balance sheet, income statement
// by nature and cash-flow tables by the Angolan versions the
// installation's template holds. Shown by the companies frame's
// maintenance tab, which restarts the program when it reports that a
// table was replaced.
class TFormManuCopiarAngola : public QDialog
{
    Q_OBJECT

public:
    explicit TFormManuCopiarAngola(QWidget *parent = nullptr);
    ~TFormManuCopiarAngola() override;

    QLabel *LabelCabecalho = nullptr;
    QCheckBox *CheckBoxBal = nullptr;
    QCheckBox *CheckBoxDemNat = nullptr;
    QCheckBox *CheckBoxDemFun = nullptr;
    QCheckBox *CheckBoxFluxos = nullptr;
    QCheckBox *CheckBoxConfirmar = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnSair = nullptr;

    // Shows the dialog modally; 1 when a table was replaced, else 0.
    // Offered for a statement, the tables it reads come ticked.
    int Mostrar(std::optional<TabelasMapas> oferta = std::nullopt);
    // Ticks the tables the open company still needs: on the Angolan
    // chart (or with no company open), those that are still Portugal's;
    // offered for a statement, the offer's.
    void FormShow();
    void CheckBoxConfirmarClick();
    void btnGravarClick();

    bool Feito() const { return m_feito; }

    // The common database and the template the copy works on; the
    // database module's and the installation's unless a test sets them.
    void DefinirFicheiros(db::Database *comum, const QString &modelo);

private:
    db::Database &comum() const;
    QString modelo() const;
    // The working tables the open company would print from Portugal's.
    TabelasMapas TabelasEmFalta();

    bool m_feito = false;
    db::Database *m_comum = nullptr;
    QString m_modelo;
    std::optional<TabelasMapas> m_oferta;
    InstanciaUnica<TFormManuCopiarAngola> m_instancia;
};

extern TFormManuCopiarAngola *FormManuCopiarAngola;
