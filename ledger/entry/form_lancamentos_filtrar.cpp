/*
 * Runs a modal dialog that turns either a pair of amounts or a piece of text into a filter on the
 * journal cursor. Each filter button asks the journal code for a filter of its own kind; when one
 * comes back it goes through aplicar and the dialog closes as accepted. The two kinds do not add
 * up, since the filter applied last replaces the one before. Mostrar resets the fields before each
 * showing, so nothing typed earlier carries over.
 */
#include "ledger/entry/form_lancamentos_filtrar.h"

#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/entry/frame_lancamentos.h"
#include "ledger/journal/filtro_lancamentos.h"
#include "platform/db/cursor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFormLancamentosFiltrar *FormLancamentosFiltrar = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormLancamentosFiltrar");

// Text that does not parse as an amount counts as zero, so an empty or malformed field raises no
// error here and reaches the callers as 0.
Money valorDe(const QLineEdit *campo)
{
    return Money::parse(campo->text()).value_or(Money());
}

// Puts the filter on the journal cursor in place of any other and leaves
// the filter button down.
void aplicar(const FiltroLancamentos &filtro)
{
    DM->tbPlaMov.setFilter(filtro.sql, filtro.params);
    // The entry frame or its button may not exist; the filter is in force on the cursor all the
    // same.
    if (FrameLancamentos && FrameLancamentos->btnFiltrar)
        FrameLancamentos->btnFiltrar->setChecked(true);
}

} // namespace

TFormLancamentosFiltrar::TFormLancamentosFiltrar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLancamentosFiltrar"));
    setWindowTitle(QStringLiteral(" Lançamentos ..."));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = entrada::TituloDialogo(QStringLiteral("Filtragem de lançamentos"), this);
    layout->addWidget(titulo);

    auto *valores = new QGroupBox(QStringLiteral(" Filtragem por valores "), this);
    auto *fv = new QFormLayout(valores);
    EditFiltraValDe = new QLineEdit(valores);
    EditFiltraValDe->setObjectName(QStringLiteral("EditFiltraValDe"));
    EditFiltraValAte = new QLineEdit(valores);
    EditFiltraValAte->setObjectName(QStringLiteral("EditFiltraValAte"));
    BtnFiltrarVal = new QPushButton(QStringLiteral("&1. Filtrar"), valores);
    BtnFiltrarVal->setObjectName(QStringLiteral("BtnFiltrarVal"));
    fv->addRow(QStringLiteral("Desde o valor"), EditFiltraValDe);
    fv->addRow(QStringLiteral("Até ao valor"), EditFiltraValAte);
    fv->addRow(BtnFiltrarVal);
    layout->addWidget(valores);

    auto *descricao = new QGroupBox(QStringLiteral(" Filtragem por descrição "), this);
    auto *fd = new QVBoxLayout(descricao);
    EditFiltraDes = new QLineEdit(descricao);
    EditFiltraDes->setObjectName(QStringLiteral("EditFiltraDes"));
    EditFiltraDes->setMaxLength(30);
    BtnFiltrarDes = new QPushButton(QStringLiteral("&2. Filtrar"), descricao);
    BtnFiltrarDes->setObjectName(QStringLiteral("BtnFiltrarDes"));
    fd->addWidget(EditFiltraDes);
    fd->addWidget(BtnFiltrarDes);
    layout->addWidget(descricao);

    btnSair = new QPushButton(QStringLiteral("&Sair"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSair);
    layout->addLayout(botoes);
    // Enter moves between the fields (see eventFilter), so no button may become the dialog's
    // default and react to it.
    for (QPushButton *b : {BtnFiltrarVal, BtnFiltrarDes, btnSair})
        b->setAutoDefault(false);
    for (QLineEdit *e : {EditFiltraValDe, EditFiltraValAte, EditFiltraDes})
        e->installEventFilter(this);

    connect(BtnFiltrarVal, &QPushButton::clicked, this, &TFormLancamentosFiltrar::BtnFiltrarValClick);
    connect(BtnFiltrarDes, &QPushButton::clicked, this, &TFormLancamentosFiltrar::BtnFiltrarDesClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    m_instancia.Tomar(FormLancamentosFiltrar, this, kClasse, [this] { return Mostrar(); });
}

int TFormLancamentosFiltrar::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormLancamentosFiltrar::FormShow()
{
    if (Form1)
        CentrarJanela(this, Form1, true, 0);
    // Zero in the upper field has a meaning: EditFiltraValAteEnter takes it as not typed yet.
    EditFiltraValDe->setText(Money().toString(2, false));
    EditFiltraValAte->setText(Money().toString(2, false));
    EditFiltraDes->clear();
    EditFiltraValDe->setFocus();
}

// Offers the lower amount as the upper one. With 150 in the first field and zero in the second,
// entering the second copies 150 into it, which leaves a range of one amount; a 200 already typed
// there is kept. The text is copied as it stands, without parsing.
void TFormLancamentosFiltrar::EditFiltraValAteEnter()
{
    if (valorDe(EditFiltraValAte).isZero())
        EditFiltraValAte->setText(EditFiltraValDe->text());
}

void TFormLancamentosFiltrar::BtnFiltrarValClick()
{
    const std::optional<FiltroLancamentos> filtro = FiltroValores(valorDe(EditFiltraValDe), valorDe(EditFiltraValAte));
    // No filter could be made from these amounts: the dialog stays open, the journal keeps the
    // filter it had and the focus goes to the other criterion.
    if (!filtro) {
        EditFiltraDes->setFocus();
        return;
    }
    aplicar(*filtro);
    accept();
}

// Works as BtnFiltrarValClick does, with the focus going back to the amounts when the text gives
// no filter.
void TFormLancamentosFiltrar::BtnFiltrarDesClick()
{
    const std::optional<FiltroLancamentos> filtro = FiltroDescricao(EditFiltraDes->text());
    if (!filtro) {
        EditFiltraValDe->setFocus();
        return;
    }
    aplicar(*filtro);
    accept();
}

bool TFormLancamentosFiltrar::eventFilter(QObject *watched, QEvent *event)
{
    // An event filter runs before the field sees the event, so the copied amount is already there
    // when the field takes the focus. The event is still passed on below.
    if (watched == EditFiltraValAte && event->type() == QEvent::FocusIn)
        EditFiltraValAteEnter();
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
            // Enter acts as Tab. Shift on its own moves back and any other combination of
            // modifiers moves forward; returning true keeps the key from the field and the dialog.
            focusNextPrevChild(tecla->modifiers() != Qt::ShiftModifier);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
