#include "reports/tables/form_tab_mov_inserir.h"

#include "core/charts/chart.h"
#include "core/database/tdm.h"
#include "core/dialogs/enter_muda_foco.h"
#include "core/helpers/ui_helpers.h"
#include "ledger/journal/conta_movimento.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

TFormTabMovInserir *FormTabMovInserir = nullptr;

namespace
{

QSpinBox *taxa(QWidget *pai)
{
    auto *s = new QSpinBox(pai);
    s->setRange(0, 100);
    s->setSuffix(QStringLiteral("%"));
    // A rate of 0 shows blank.
    s->setSpecialValueText(QStringLiteral(" "));
    return s;
}

bool teclaEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *tecla = static_cast<QKeyEvent *>(event);
    return (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
           !(tecla->modifiers() & ~Qt::KeypadModifier);
}

} // namespace

TFormTabMovInserir::TFormTabMovInserir(QWidget *parent)
    : DialogoTabela(QStringLiteral("Tabela de Tipos de Movimentos"), parent)
{
    setObjectName(QStringLiteral("FormTabMovInserir"));
    EditCod = new QSpinBox(this);
    EditCod->setRange(0, 99);
    m_linhaCodigo = EditCod->findChild<QLineEdit *>();
    EditDes = new QLineEdit(this);
    EditObs = new QLineEdit(this);
    for (QLineEdit *e : {EditDes, EditObs})
        e->setMaxLength(30);
    CheckBoxLancaAuto = new QCheckBox(QStringLiteral("Lançamento automático"), this);
    CheckBoxMultiplo = new QCheckBox(QStringLiteral("Múltiplo"), this);
    CheckBoxMultiplo->setEnabled(false);
    connect(CheckBoxLancaAuto, &QCheckBox::clicked, this, [this] { CheckBoxLancaAutoClick(); });

    campos()->addRow(QStringLiteral("&Código"), EditCod);
    campos()->addRow(QStringLiteral("&Descritivo no documento"), EditDes);
    campos()->addRow(QStringLiteral("Descritivo para selecção nos lançamentos"), EditObs);
    auto *opcoes = new QHBoxLayout;
    opcoes->addWidget(CheckBoxLancaAuto);
    opcoes->addWidget(CheckBoxMultiplo);
    opcoes->addStretch();
    campos()->addRow(opcoes);

    GroupBoxAuto = new QGroupBox(this);
    auto *g = new QGridLayout(GroupBoxAuto);
    g->addWidget(new QLabel(QStringLiteral("Contrapartida"), GroupBoxAuto), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("IVA"), GroupBoxAuto), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Conta de IVA"), GroupBoxAuto), 0, 2);
    QLineEdit *contrapartidas[4] = {};
    QLineEdit *contasIva[3] = {};
    QSpinBox *taxas[3] = {};
    for (int set = 0; set < 4; ++set) {
        QToolButton *botao = nullptr;
        g->addWidget(campoConta(contrapartidas[set], botao), set + 1, 0);
        contrapartidas[set]->setProperty("Tag", 11 + set);
        if (set < 3) {
            taxas[set] = taxa(GroupBoxAuto);
            g->addWidget(taxas[set], set + 1, 1);
            g->addWidget(campoConta(contasIva[set], botao), set + 1, 2);
            contasIva[set]->setProperty("Tag", 21 + set);
        }
    }
    CheckBoxSo50Iva1 = new QCheckBox(QStringLiteral("Só 50% do IVA"), GroupBoxAuto);
    g->addWidget(CheckBoxSo50Iva1, 1, 3);
    auto *portes = new QLabel(QStringLiteral("Portes ou outros"), GroupBoxAuto);
    portes->setEnabled(false);
    g->addWidget(portes, 4, 1, 1, 2);
    EditContrapartida1 = contrapartidas[0];
    EditContrapartida2 = contrapartidas[1];
    EditContrapartida3 = contrapartidas[2];
    EditContrapartida4 = contrapartidas[3];
    EditContaIva1 = contasIva[0];
    EditContaIva2 = contasIva[1];
    EditContaIva3 = contasIva[2];
    EditTaxaIva1 = taxas[0];
    EditTaxaIva2 = taxas[1];
    EditTaxaIva3 = taxas[2];
    // The second to fourth sets are shown and kept as stored, never typed.
    for (QWidget *w : std::initializer_list<QWidget *>{EditContrapartida2, EditContrapartida3, EditContrapartida4,
                                                       EditContaIva2, EditContaIva3, EditTaxaIva2, EditTaxaIva3})
        w->parentWidget() == GroupBoxAuto ? w->setEnabled(false) : w->parentWidget()->setEnabled(false);
    campos()->addRow(GroupBoxAuto);

    // Enter in these fields checks what was typed before moving on.
    for (QWidget *w : std::initializer_list<QWidget *>{EditCod, EditDes, EditContrapartida1, EditContaIva1})
        EntregarEnter(w, this);
    if (m_linhaCodigo)
        m_linhaCodigo->installEventFilter(this);
    m_instancia.Tomar(FormTabMovInserir, this);
}

db::Cursor &TFormTabMovInserir::tabela() const
{
    return DM->tbTabLan;
}

void TFormTabMovInserir::FormShow()
{
    if (!DM->tbSelTabLan.isOpen())
        DM->tbSelTabLan.open();
    const bool inserir = aInserir();
    EditCod->setReadOnly(!inserir);
    EditCod->setFocusPolicy(inserir ? Qt::StrongFocus : Qt::NoFocus);
    const db::Cursor &t = tabela();
    const auto texto = [&](const char *campo) { return inserir ? QString() : t.asString(QLatin1String(campo)); };
    const auto inteiro = [&](const char *campo) { return inserir ? 0 : int(t.asInteger(QLatin1String(campo))); };
    const auto marcado = [&](const char *campo) { return !inserir && t.asBool(QLatin1String(campo)); };
    EditCod->setValue(inteiro("LanCodigo"));
    EditDes->setText(texto("LanDescri"));
    EditObs->setText(texto("LanComent"));
    CheckBoxLancaAuto->setChecked(marcado("LanAuto"));
    CheckBoxMultiplo->setChecked(marcado("LanMulti"));
    EditContrapartida1->setText(texto("LanConta1"));
    EditContrapartida2->setText(texto("LanConta2"));
    EditContrapartida3->setText(texto("LanConta3"));
    EditContrapartida4->setText(texto("LanConta4"));
    EditContaIva1->setText(texto("LanContaIva1"));
    EditContaIva2->setText(texto("LanContaIva2"));
    EditContaIva3->setText(texto("LanContaIva3"));
    EditTaxaIva1->setValue(inteiro("LanPerIva1"));
    EditTaxaIva2->setValue(inteiro("LanPerIva2"));
    EditTaxaIva3->setValue(inteiro("LanPerIva3"));
    CheckBoxSo50Iva1->setChecked(marcado("LanIva50"));
    GroupBoxAuto->setEnabled(CheckBoxLancaAuto->isChecked());
    if (inserir)
        EditCod->setFocus();
    else
        EditDes->setFocus();
}

void TFormTabMovInserir::CheckBoxLancaAutoClick()
{
    const bool automatico = CheckBoxLancaAuto->isChecked();
    GroupBoxAuto->setEnabled(automatico);
    if (automatico)
        return;
    EditContrapartida1->clear();
    EditTaxaIva1->setValue(0);
    EditContaIva1->clear();
    CheckBoxSo50Iva1->setChecked(false);
}

bool TFormTabMovInserir::contaDeMovimento(const QString &codigo) const
{
    return DM->DatabaseFirma.Connected() && ContaDeMovimento(DM->DatabaseFirma.database(), Chart::Geral, codigo);
}

QList<QLineEdit *> TFormTabMovInserir::contasEditaveis() const
{
    if (!CheckBoxLancaAuto->isChecked())
        return {};
    return {EditContrapartida1, EditContaIva1};
}

bool TFormTabMovInserir::EditCodKeyDown()
{
    // Only a new type has a code to check; an amended one keeps its own.
    if (!aInserir() || !codigoExiste("Tab_Lanca", "LanCodigo", EditCod->value()))
        return false;
    Mensagem(QString::fromUtf8(kTextoCodigoExistente), ui::MessageType::Error, ui::Button::Ok);
    return true;
}

void TFormTabMovInserir::EditDesKeyDown()
{
    if (EditObs->text().isEmpty())
        EditObs->setText(EditDes->text());
}

bool TFormTabMovInserir::EditContrapartidaKeyDown(QLineEdit *campo)
{
    if (campo->text().isEmpty() || contaDeMovimento(campo->text()))
        return false;
    EscolheContaGeral(campo);
    return true;
}

void TFormTabMovInserir::EscolheContaGeral(QLineEdit *campo)
{
    escolherConta(campo);
}

bool TFormTabMovInserir::eventFilter(QObject *watched, QEvent *event)
{
    if (!teclaEnter(event))
        return DialogoTabela::eventFilter(watched, event);
    bool engolir = false;
    if (watched == EditCod || watched == m_linhaCodigo)
        engolir = EditCodKeyDown();
    else if (watched == EditDes)
        EditDesKeyDown();
    else if (watched == EditContrapartida1 || watched == EditContaIva1)
        engolir = EditContrapartidaKeyDown(static_cast<QLineEdit *>(watched));
    else
        return DialogoTabela::eventFilter(watched, event);
    if (!engolir)
        focusNextChild();
    return true;
}

void TFormTabMovInserir::btnGravarClick()
{
    if (aInserir() && !codigoNovoAceite(EditCod, "Tab_Lanca", "LanCodigo"))
        return;
    for (QLineEdit *campo : contasEditaveis()) {
        if (campo->text().isEmpty() || contaDeMovimento(campo->text()))
            continue;
        ui::MessageRequest pedido;
        pedido.owner = this;
        pedido.text = QString::fromUtf8(kTextoContaInvalida).arg(campo->text());
        pedido.type = ui::MessageType::Error;
        pedido.buttons = ui::Button::Ok;
        pedido.system = true;
        ui::interaction().message(pedido);
        campo->setFocus();
        return;
    }
    if (!prepararRegisto())
        return;
    db::Cursor &t = tabela();
    if (aInserir())
        t.setInteger(QStringLiteral("LanCodigo"), EditCod->value());
    if (EditObs->text().isEmpty())
        EditObs->setText(EditDes->text());
    t.setString(QStringLiteral("LanDescri"), EditDes->text());
    t.setString(QStringLiteral("LanComent"), EditObs->text());
    t.setBool(QStringLiteral("LanAuto"), CheckBoxLancaAuto->isChecked());
    t.setBool(QStringLiteral("LanMulti"), CheckBoxMultiplo->isChecked());
    t.setString(QStringLiteral("LanConta1"), EditContrapartida1->text());
    t.setString(QStringLiteral("LanConta2"), EditContrapartida2->text());
    t.setString(QStringLiteral("LanConta3"), EditContrapartida3->text());
    t.setString(QStringLiteral("LanConta4"), EditContrapartida4->text());
    t.setString(QStringLiteral("LanContaIva1"), EditContaIva1->text());
    t.setString(QStringLiteral("LanContaIva2"), EditContaIva2->text());
    t.setString(QStringLiteral("LanContaIva3"), EditContaIva3->text());
    t.setInteger(QStringLiteral("LanPerIva1"), EditTaxaIva1->value());
    t.setInteger(QStringLiteral("LanPerIva2"), EditTaxaIva2->value());
    t.setInteger(QStringLiteral("LanPerIva3"), EditTaxaIva3->value());
    t.setBool(QStringLiteral("LanIva50"), CheckBoxSo50Iva1->isChecked());
    gravarEFechar();
}
