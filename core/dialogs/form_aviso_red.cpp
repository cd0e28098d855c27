/*
 * Runs a frameless warning box that is filled, shown and used again. Callers set titles, body and
 * Confirmar, then call Mostrar, which picks the buttons, runs the box modally and turns its exit
 * code into a ModalResult. Those settings last for one showing, since done and Mostrar both end in
 * Repor. No layout manager is used: Dispor works out the positions from the current size and
 * m_topoCorpo.
 */
#include "core/dialogs/form_aviso_red.h"

#include "core/dialogs/resultado_modal.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

TFormAvisoRed *FormAvisoRed = nullptr;

const QString TFormAvisoRed::kTitulo1 = QStringLiteral("Atenção");
const QString TFormAvisoRed::kTitulo2 = QStringLiteral("Aviso Importante");
const QString TFormAvisoRed::kTitulo3 = QStringLiteral("Leia com atenção");

TFormAvisoRed::TFormAvisoRed(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAvisoRed"));
    setModal(true);
    // The label rules match by object name, so renaming a title label below loses its colour and
    // weight.
    setStyleSheet(QStringLiteral("TFormAvisoRed { background: white; border: 2px solid #c00000; }"
                                 "QLabel#LabelTitle1 { color: #c00000; font-weight: bold; font-size: 11pt; }"
                                 "QLabel#LabelTitle2 { color: #c00000; font-weight: bold; }"
                                 "QLabel#LabelTitle3 { color: #606060; }"));

    Imagem = new QLabel(this);
    Imagem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    LabelTitle1 = new QLabel(kTitulo1, this);
    LabelTitle1->setObjectName(QStringLiteral("LabelTitle1"));
    LabelTitle2 = new QLabel(kTitulo2, this);
    LabelTitle2->setObjectName(QStringLiteral("LabelTitle2"));
    LabelTitle3 = new QLabel(kTitulo3, this);
    LabelTitle3->setObjectName(QStringLiteral("LabelTitle3"));
    LabelMemo = new QLabel(this);
    LabelMemo->setObjectName(QStringLiteral("LabelMemo"));
    LabelMemo->setTextFormat(Qt::RichText);
    LabelMemo->setWordWrap(true);
    LabelMemo->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    btnOK = new QPushButton(QStringLiteral("&Ok"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnAbortar = new QPushButton(QStringLiteral("&Abortar"), this);
    btnAbortar->setObjectName(QStringLiteral("btnAbortar"));
    connect(btnOK, &QPushButton::clicked, this, [this] { done(CodigoModal(ui::ModalResult::Ok)); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { done(CodigoModal(ui::ModalResult::Yes)); });
    connect(btnAbortar, &QPushButton::clicked, this, [this] { done(CodigoModal(ui::ModalResult::No)); });

    // Repor writes to the labels and places the buttons, so it must come after all of them are
    // created.
    Repor();
    m_instancia.Tomar(FormAvisoRed, this);
}

void TFormAvisoRed::LimparMemo()
{
    m_linhas.clear();
    LabelMemo->clear();
}

// The list is kept beside the label so that LinhasMemo gives back the lines exactly as they were
// added.
void TFormAvisoRed::AdicionarLinha(const QString &html)
{
    m_linhas << html;
    // The lines run on as one text; breaks come from their own "<br>".
    LabelMemo->setText(m_linhas.join(QLatin1Char('\n')));
}

void TFormAvisoRed::MoverCorpo(int topo)
{
    m_topoCorpo = topo;
    Dispor();
}

ui::ModalResult TFormAvisoRed::Mostrar()
{
    // The buttons follow Confirmar as it stands now; a change made once the box is up does not
    // alter them.
    Preparar();
    const int codigo = ui::interaction().showModal(*this);
    // A box closed by other means than its buttons is clean for the next
    // caller too.
    Repor();
    return ResultadoModal(codigo);
}

void TFormAvisoRed::Preparar()
{
    btnOK->setVisible(!Confirmar);
    btnConfirmar->setVisible(Confirmar);
    btnAbortar->setVisible(Confirmar);
    btnOK->setDefault(!Confirmar);
    btnAbortar->setDefault(Confirmar);
    // The focus is only noted here and given in showEvent. In confirmation mode it goes to
    // "&Abortar", also the default button, so a hasty Enter refuses.
    m_foco = Confirmar ? btnAbortar : btnOK;
    BeepAviso();
}

void TFormAvisoRed::showEvent(QShowEvent *event)
{
    // The first and third titles share the top line: the box is as wide as
    // both need, side by side, in the font in use.
    const int terceiro = LabelTitle3->isHidden() ? 0 : 24 + LabelTitle3->sizeHint().width();
    // 56 is the left edge of the titles, 24 the gap before the third and 8 the right margin:
    // titles 80 and 120 wide need 56 + 80 + 24 + 120 + 8 = 288, which fits the default 300.
    const int titulos = 56 + LabelTitle1->sizeHint().width() + terceiro + 8;
    const int segundo = 56 + LabelTitle2->sizeHint().width() + 8;
    const int largura = std::max(titulos, segundo);
    // The box only grows here, so a larger width set by the caller is kept.
    if (width() < largura)
        resize(largura, height());
    QDialog::showEvent(event);
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    if (m_foco)
        m_foco->setFocus();
}

void TFormAvisoRed::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Dispor();
}

// At 300 by 300 with the body at 50, the body is 276 wide and 300 - 50 - 46 = 204 high, and the
// buttons stand at 264. "&Abortar" starts at 52 and "&Confirmar" at 158, 16 apart; "&Ok" is
// centred at 105. A body top too far down gives height 0, not a negative one.
void TFormAvisoRed::Dispor()
{
    const int w = width();
    const int h = height();
    Imagem->setGeometry(12, 10, 36, 36);
    LabelTitle1->setGeometry(56, 6, w - 64, 18);
    LabelTitle2->setGeometry(56, 24, w - 64, 16);
    const int terceiro = std::max(w / 2 - 8, LabelTitle3->sizeHint().width());
    LabelTitle3->setGeometry(w - 8 - terceiro, 6, terceiro, 16);
    LabelTitle3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LabelMemo->setGeometry(12, m_topoCorpo, w - 24, std::max(0, h - m_topoCorpo - 46));
    const int by = h - 36;
    btnOK->setGeometry((w - 90) / 2, by, 90, 26);
    btnAbortar->setGeometry(w / 2 - 98, by, 90, 26);
    btnConfirmar->setGeometry(w / 2 + 8, by, 90, 26);
}

void TFormAvisoRed::done(int r)
{
    // The base class hides the box and stores the code first, so the defaults are not seen on
    // screen and the answer survives the reset.
    QDialog::done(r);
    Repor();
}

void TFormAvisoRed::reject()
{
    // Escape is "&Abortar" (No), also when only "&Ok" shows.
    done(CodigoModal(ui::ModalResult::No));
}

void TFormAvisoRed::Repor()
{
    Tag = 0;
    resize(300, 300);
    LabelTitle1->setText(kTitulo1);
    LabelTitle2->setText(kTitulo2);
    LabelTitle3->setText(kTitulo3);
    LabelTitle3->setVisible(true);
    LimparMemo();
    m_topoCorpo = 50;
    Confirmar = false;
    // Needed although resize was called: a hidden widget gets its resize event only when shown,
    // and an unchanged size gives none.
    Dispor();
}
