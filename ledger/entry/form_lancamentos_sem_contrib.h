#pragma once

#include "core/charts/plano_nacional.h"

#include <QDialog>
#include <QString>

class CaixaPaises;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace db
{
class Cursor;
}

// Whether typing the general account `conta` must ask for its tax number:
// the customer and supplier accounts of the company's chart ("2111...",
// "2211..." on the SNC chart, "31121...", "32121..." on the Angolan one)
// whose tax number is empty or blank.
bool PedirContribuinte(const QString &conta, const QString &contribuinte, PaisPlano plano);

// The country a customer or supplier account gets when its tax number is
// left: none without a number; when a number has no country yet, the
// country of the company's chart ("PT", "AO", "MZ").
QString PaisAoSairDoContribuinte(const QString &contribuinte, const QString &pais, PaisPlano plano);

// Asks for the tax number and the country of the general account under the
// database module's lookup cursor of the general chart, and stores them
// there whichever way the dialog is closed.
class TFormLancamentosSemContrib : public QDialog
{
    Q_OBJECT

public:
    explicit TFormLancamentosSemContrib(QWidget *parent = nullptr);
    ~TFormLancamentosSemContrib() override;

    QLabel *LabelTitulo = nullptr;
    QLabel *LabelDescricao = nullptr;
    QGroupBox *GroupBoxClientes = nullptr;
    QLineEdit *EditContrib = nullptr;
    CaixaPaises *EditPais = nullptr;
    QToolButton *btnTabPaises = nullptr;
    QPushButton *btnContinuar = nullptr;

    // Shows the dialog modally through the interaction seam.
    int Mostrar();

    // Handlers.
    // Puts the account's row in edit state; false when it cannot be
    // edited (the user has been told).
    bool FormShow();
    void EditContribExit();
    void btnTabPaisesClick();
    void btnContinuarClick();
    void FormClose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    db::Cursor &conta() const;
    // The chart of the company-year the account belongs to, read when the
    // dialog is shown.
    PaisPlano m_plano = PaisPlano::Portugal;
    // Copies the fields into the account's edit buffer.
    void passarParaConta();
};

extern TFormLancamentosSemContrib *FormLancamentosSemContrib;
