/*
 * Asks for the tax number and country of an account and writes them to its row through a shared
 * lookup cursor, which must already stand on that account. Mostrar drives the sequence: FormShow
 * puts the row in edit state and fills the fields, the dialog runs, and FormClose copies the
 * fields back and saves. PedirContribuinte is the test for whether asking is needed. The result of
 * Mostrar does not tell whether anything was saved, since Continuar also closes by rejecting.
 */
#include "ledger/entry/form_lancamentos_sem_contrib.h"

#include "core/database/tdm.h"
#include "core/dialogs/caixa_paises.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/form1.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/entry/form_tab_paises.h"
#include "platform/db/cursor.h"
#include "platform/db/error.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

TFormLancamentosSemContrib *FormLancamentosSemContrib = nullptr;

// A number made only of spaces counts as missing, so "   " on a customer account asks again.
bool PedirContribuinte(const QString &conta, const QString &contribuinte, PaisPlano plano)
{
    return ContasClientesFornecedores(plano).contem(conta) && contribuinte.trimmed().isEmpty();
}

// On the Portuguese chart, no number with "PT" gives an empty country, a number without a country
// gives "PT", and a number with "ES" keeps "ES".
QString PaisAoSairDoContribuinte(const QString &contribuinte, const QString &pais, PaisPlano plano)
{
    if (contribuinte.isEmpty())
        return QString();
    if (pais.isEmpty())
        return SiglaDoPais(plano);
    return pais;
}

TFormLancamentosSemContrib::TFormLancamentosSemContrib(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLancamentosSemContrib"));
    setWindowTitle(QStringLiteral(" Lançamentos ..."));
    auto *layout = new QVBoxLayout(this);
    LabelTitulo = entrada::TituloDialogo(QStringLiteral("Número de Contribuinte não preenchido"), this);
    layout->addWidget(LabelTitulo);
    LabelDescricao = new QLabel(this);
    LabelDescricao->setTextFormat(Qt::PlainText); // the account's description as typed
    LabelDescricao->setObjectName(QStringLiteral("LabelDescricao"));
    layout->addWidget(LabelDescricao);

    GroupBoxClientes = new QGroupBox(QStringLiteral(" Clientes e Fornecedores "), this);
    auto *grelha = new QGridLayout(GroupBoxClientes);
    EditContrib = new QLineEdit(GroupBoxClientes);
    EditContrib->setObjectName(QStringLiteral("EditContrib"));
    EditContrib->setMaxLength(12);
    auto *labelContrib = new QLabel(QStringLiteral("&Número de Contribuinte"), GroupBoxClientes);
    labelContrib->setBuddy(EditContrib);
    EditPais = new CaixaPaises(GroupBoxClientes);
    EditPais->setObjectName(QStringLiteral("EditPais"));
    auto *labelPais = new QLabel(QStringLiteral("&País"), GroupBoxClientes);
    labelPais->setBuddy(EditPais);
    btnTabPaises = new QToolButton(GroupBoxClientes);
    btnTabPaises->setObjectName(QStringLiteral("btnTabPaises"));
    btnTabPaises->setToolTip(QStringLiteral("Tabela de Países"));
    btnTabPaises->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    grelha->addWidget(labelContrib, 0, 0);
    grelha->addWidget(EditContrib, 0, 1, 1, 2);
    grelha->addWidget(labelPais, 1, 0);
    grelha->addWidget(EditPais, 1, 1);
    grelha->addWidget(btnTabPaises, 1, 2);
    layout->addWidget(GroupBoxClientes);

    btnContinuar = new QPushButton(QStringLiteral("&Continuar"), this);
    btnContinuar->setObjectName(QStringLiteral("btnContinuar"));
    btnContinuar->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnContinuar);
    layout->addLayout(botoes);

    // Watched so that eventFilter can work out the country when the number is left.
    EditContrib->installEventFilter(this);
    connect(btnTabPaises, &QToolButton::clicked, this, &TFormLancamentosSemContrib::btnTabPaisesClick);
    // "&Continuar" is also the Cancel button: Escape closes as it does.
    connect(btnContinuar, &QPushButton::clicked, this, &TFormLancamentosSemContrib::btnContinuarClick);
    FormLancamentosSemContrib = this;
}

TFormLancamentosSemContrib::~TFormLancamentosSemContrib()
{
    // A dialog created later may have taken over the global pointer; only the one it still points
    // to may clear it.
    if (FormLancamentosSemContrib == this)
        FormLancamentosSemContrib = nullptr;
}

// Edits go straight to the shared cursor, so nothing may move it to another row between FormShow
// and FormClose.
db::Cursor &TFormLancamentosSemContrib::conta() const
{
    return DM->tbSelPlaGer;
}

int TFormLancamentosSemContrib::Mostrar()
{
    // FormClose is skipped here, because the row never entered edit state and there is nothing to
    // save or cancel.
    if (!FormShow())
        return QDialog::Rejected;
    const int r = ui::interaction().showModal(*this);
    FormClose();
    return r;
}

bool TFormLancamentosSemContrib::FormShow()
{
    if (Form1)
        CentrarJanela(this, Form1, true, 0);
    // With no company database connected, the chart falls back to the Portuguese one.
    m_plano = DM->DatabaseFirma.Connected() ? PlanoDoFicheiro(DM->DatabaseFirma.database()) : PaisPlano::Portugal;
    db::Cursor &c = conta();
    // An account that cannot be written now leaves the line to go on
    // without its tax number (the user has been told why).
    if (!DM->Editar(c))
        return false;
    LabelDescricao->setText(c.asString(QStringLiteral("PlaDes")).trimmed());
    // The number is shown without trimming, as passarParaConta later compares the field with the
    // stored text.
    EditContrib->setText(c.asString(QStringLiteral("PlaContrib")));
    EditPais->Carregar(c.asString(QStringLiteral("PlaPais")));
    EditContrib->setFocus();
    return true;
}

// Leaving the number empty also clears a country that was already chosen or stored.
void TFormLancamentosSemContrib::EditContribExit()
{
    EditPais->Escolher(PaisAoSairDoContribuinte(EditContrib->text(), EditPais->Sigla(), m_plano));
}

void TFormLancamentosSemContrib::btnTabPaisesClick()
{
    if (FormTabPaises)
        FormTabPaises->Mostrar();
    // The table dialog may have added, changed or deleted countries, so the list is read again
    // once it closes.
    EditPais->Recarregar();
}

void TFormLancamentosSemContrib::btnContinuarClick()
{
    // Rejecting loses nothing: FormClose saves after the dialog ends, whatever its result.
    reject();
}

// A field is set only when it differs from the row, so what the user left alone is not written to
// the edit buffer.
void TFormLancamentosSemContrib::passarParaConta()
{
    db::Cursor &c = conta();
    if (c.asString(QStringLiteral("PlaContrib")) != EditContrib->text())
        c.setString(QStringLiteral("PlaContrib"), EditContrib->text());
    if (c.asString(QStringLiteral("PlaPais")) != EditPais->Sigla())
        c.setString(QStringLiteral("PlaPais"), EditPais->Sigla());
}

void TFormLancamentosSemContrib::FormClose()
{
    db::Cursor &c = conta();
    // The row is no longer being edited, so there is nothing to store.
    if (c.state() == db::CursorState::Browse)
        return;
    // What was typed is stored however the dialog was closed.
    if (EditContrib->hasFocus())
        EditContribExit();
    // The country must be settled before this copy. A number field that still has the focus has
    // not gone through EditContribExit for its latest text, hence the call just above.
    passarParaConta();
    // A failed save is cancelled, as the shared cursor would otherwise stay in edit state for its
    // next user.
    if (!DM->Gravar(c))
        c.cancel();
}

bool TFormLancamentosSemContrib::eventFilter(QObject *watched, QEvent *event)
{
    // The focus is also lost when another window becomes active. Running the step again does no
    // harm, since a country already chosen for a number is kept.
    if (watched == EditContrib && event->type() == QEvent::FocusOut)
        EditContribExit();
    return QDialog::eventFilter(watched, event);
}
