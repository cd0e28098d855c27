#include "exchange/maintenance/form_manu_mover_renumerar.h"

#include "core/database/tdm.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/form1.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

TFormManuMoverRenumerar *FormManuMoverRenumerar = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormManuMoverRenumerar");

// The group of an option: its labelled field, below the option's box.
QGroupBox *Opcao(QWidget *dono, const char *nome, QLabel *rotulo, QSpinBox *campo)
{
    auto *grupo = new QGroupBox(dono);
    grupo->setObjectName(QLatin1String(nome));
    auto *l = new QFormLayout(grupo);
    l->addRow(rotulo, campo);
    return grupo;
}

} // namespace

TFormManuMoverRenumerar::TFormManuMoverRenumerar(QWidget *parent)
    : TFormManutencao(QStringLiteral("Mover e renumerar movimentos"), parent)
{
    setObjectName(QStringLiteral("FormManuMoverRenumerar"));
    CamposIntervalo(SpinEditMes, SpinEditNumIni, SpinEditNumFim);

    CheckBoxMover = new QCheckBox(QStringLiteral("Mover movimentos"), this);
    CheckBoxMover->setObjectName(QStringLiteral("CheckBoxMover"));
    LabelNovoMes = new QLabel(QStringLiteral("Novo mês para os movimentos"), this);
    SpinEditNovoMes = CampoManutencao(this, "SpinEditNovoMes", 14);
    GroupBoxMover = Opcao(this, "GroupBoxMover", LabelNovoMes, SpinEditNovoMes);
    CheckBoxRenumerar = new QCheckBox(QStringLiteral("Renumerar movimentos"), this);
    CheckBoxRenumerar->setObjectName(QStringLiteral("CheckBoxRenumerar"));
    LabelNovoNumero = new QLabel(QStringLiteral("Novo Número Interno inicial"), this);
    SpinEditNovoNumero = CampoManutencao(this, "SpinEditNovoNumero", int(kMaximoNumeroInterno));
    GroupBoxRenumerar = Opcao(this, "GroupBoxRenumerar", LabelNovoNumero, SpinEditNovoNumero);
    Corpo()->addWidget(CheckBoxMover);
    Corpo()->addWidget(GroupBoxMover);
    Corpo()->addWidget(CheckBoxRenumerar);
    Corpo()->addWidget(GroupBoxRenumerar);

    connect(CheckBoxMover, &QCheckBox::clicked, this, &TFormManuMoverRenumerar::CheckBoxMoverClick);
    connect(CheckBoxRenumerar, &QCheckBox::clicked, this, &TFormManuMoverRenumerar::CheckBoxRenumerarClick);

    m_instancia.Tomar(FormManuMoverRenumerar, this, kClasse, [this] { return Mostrar(); });
}

void TFormManuMoverRenumerar::FormShow()
{
    TFormManutencao::FormShow();
    CheckBoxMover->setChecked(false);
    CheckBoxRenumerar->setChecked(false);
    CheckBoxMoverClick();
    CheckBoxRenumerarClick();
}

void TFormManuMoverRenumerar::CheckBoxMoverClick()
{
    const bool sim = CheckBoxMover->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(GroupBoxMover), static_cast<QWidget *>(LabelNovoMes),
                       static_cast<QWidget *>(SpinEditNovoMes)})
        w->setEnabled(sim);
    if (sim)
        SpinEditNovoMes->setFocus();
}

void TFormManuMoverRenumerar::CheckBoxRenumerarClick()
{
    const bool sim = CheckBoxRenumerar->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(GroupBoxRenumerar), static_cast<QWidget *>(LabelNovoNumero),
                       static_cast<QWidget *>(SpinEditNovoNumero)})
        w->setEnabled(sim);
    if (sim)
        SpinEditNovoNumero->setFocus();
}

PedidoMoverRenumerar TFormManuMoverRenumerar::Pedido() const
{
    PedidoMoverRenumerar p;
    p.mes = SpinEditMes->value();
    p.numeroInicial = SpinEditNumIni->value();
    p.numeroFinal = SpinEditNumFim->value();
    p.mover = CheckBoxMover->isChecked();
    p.novoMes = SpinEditNovoMes->value();
    p.renumerar = CheckBoxRenumerar->isChecked();
    p.novoNumero = SpinEditNovoNumero->value();
    return p;
}

bool TFormManuMoverRenumerar::Executar(const BloqueiosAno &bloqueios, ui::Progress &notas, ui::Progress &barra)
{
    m_resultado =
        MoverRenumerarDocumentos(DM->DatabaseFirma.database(), Pedido(), bloqueios, Form1 ? Form1->AnoActual : 0,
                                 Form1 ? Form1->TamanhoMaximoIntermedias : 10, &notas, &barra);
    // The field shows the next new number when the operation ends.
    if (m_resultado.feito && Pedido().renumerar)
        SpinEditNovoNumero->setValue(int(m_resultado.proximoNumero));
    return m_resultado.feito;
}
