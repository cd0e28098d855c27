#include "ledger/entry/form_lancamentos_apagar.h"

#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/entry/frame_lancamentos.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/journal/alterar_lancamentos.h"
#include "platform/db/cursor.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using namespace entrada;

TFormLancamentosApagar *FormLancamentosApagar = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormLancamentosApagar");
const QString kPergunta = QStringLiteral("Deseja apagar este registo ?");
} // namespace

TFormLancamentosApagar::TFormLancamentosApagar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLancamentosApagar"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *moldura = new QFrame(this);
    moldura->setFrameShape(QFrame::Box);
    auto *exterior = new QVBoxLayout(this);
    exterior->setContentsMargins(0, 0, 0, 0);
    exterior->addWidget(moldura);

    auto *layout = new QVBoxLayout(moldura);
    auto *topo = new QHBoxLayout;
    auto *imagem = new QLabel(moldura);
    imagem->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    topo->addWidget(imagem);
    LabelQuestion = new QLabel(kPergunta, moldura);
    LabelQuestion->setObjectName(QStringLiteral("LabelQuestion"));
    QFont f = LabelQuestion->font();
    f.setBold(true);
    LabelQuestion->setFont(f);
    topo->addWidget(LabelQuestion, 1);
    layout->addLayout(topo);
    LabelItem = new QLabel(moldura);
    LabelItem->setTextFormat(Qt::PlainText);
    LabelItem->setObjectName(QStringLiteral("LabelItem"));
    layout->addWidget(LabelItem);
    layout->addWidget(new QLabel(QStringLiteral("Descrição da linha do movimento:"), moldura));
    LabelDesc = new QLabel(moldura);
    LabelDesc->setTextFormat(Qt::PlainText); // the line's description as typed
    LabelDesc->setObjectName(QStringLiteral("LabelDesc"));
    layout->addWidget(LabelDesc);
    CheckBoxLin = new QCheckBox(QStringLiteral("Apagar apenas esta &Linha do Documento"), moldura);
    CheckBoxLin->setObjectName(QStringLiteral("CheckBoxLin"));
    CheckBoxDoc = new QCheckBox(QStringLiteral("Apagar o &Documento todo com este número"), moldura);
    CheckBoxDoc->setObjectName(QStringLiteral("CheckBoxDoc"));
    layout->addWidget(CheckBoxLin);
    layout->addWidget(CheckBoxDoc);

    btnApagar = new QPushButton(QStringLiteral("&Apagar"), moldura);
    btnApagar->setObjectName(QStringLiteral("btnApagar"));
    btnSair = new QPushButton(QStringLiteral("&Sair"), moldura);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnApagar->setAutoDefault(false);
    btnSair->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnApagar);
    botoes->addWidget(btnSair);
    layout->addLayout(botoes);
    resize(400, sizeHint().height());

    connect(CheckBoxLin, &QCheckBox::clicked, this, [this] { CheckBoxClick(1); });
    connect(CheckBoxDoc, &QCheckBox::clicked, this, [this] { CheckBoxClick(2); });
    connect(btnApagar, &QPushButton::clicked, this, [this] { Protegido([this] { btnApagarClick(); }); });
    connect(btnSair, &QPushButton::clicked, this, [this] { done(int(ui::ModalResult::No)); });

    m_instancia.Tomar(FormLancamentosApagar, this, kClasse, [this] { return Mostrar(); });
}

int TFormLancamentosApagar::Mostrar()
{
    if (!DM->tbPlaMov.isOpen() || DM->tbPlaMov.isEmpty())
        return int(ui::ModalResult::No);
    FormShow();
    const int r = ui::interaction().showModal(*this);
    FormClose();
    return r;
}

void TFormLancamentosApagar::FormShow()
{
    if (Form1)
        CentrarJanela(this, Form1, true, 0);
    BeepErro();
    const db::Cursor &d = DM->tbPlaMov;
    m_idLinha = d.bookmark();
    LabelItem->setText(QStringLiteral("Nº Interno ") + QString::number(d.asInteger(QStringLiteral("MovNint"))) +
                       QStringLiteral(" - Conta ") + d.asString(QStringLiteral("MovCon")));
    LabelDesc->setText(d.asString(QStringLiteral("MovDes")));
    CheckBoxLin->setChecked(false);
    CheckBoxDoc->setChecked(false);
    btnApagar->setEnabled(false);
    btnSair->setFocus();
}

void TFormLancamentosApagar::CheckBoxClick(int tag)
{
    if (tag == 1 && CheckBoxLin->isChecked())
        CheckBoxDoc->setChecked(false);
    else if (tag == 2 && CheckBoxDoc->isChecked())
        CheckBoxLin->setChecked(false);
    btnApagar->setEnabled(CheckBoxLin->isChecked() != CheckBoxDoc->isChecked());
}

void TFormLancamentosApagar::btnApagarClick()
{
    const bool documento = CheckBoxDoc->isChecked();
    if (!documento && !CheckBoxLin->isChecked())
        return;
    db::Cursor &d = DM->tbPlaMov;
    const bool bloqueado = FrameLancamentos && !FrameLancamentos->NovoDocumentoAberto();
    ResultadoAlteracao r;
    {
        RepinturaSuspensa suspensa(d);
        // The rows are deleted beside the cursor: it is read again, on
        // the row that followed the line when it is gone.
        const int mes = int(d.asInteger(QStringLiteral("MovMes")));
        const qint64 nint = d.asInteger(QStringLiteral("MovNint"));
        struct Reler {
            db::Cursor &d;
            qint64 id;
            int mes;
            qint64 nint;
            ~Reler()
            {
                d.refresh();
                if (!d.gotoBookmark(id)) {
                    d.findNearest({mes, nint});
                    if (d.eof())
                        d.last();
                }
            }
        } reler{d, m_idLinha, mes, nint};
        AlteracaoLancamentos alteracao(Firma(), PeriodoTrabalho{MesActual(), bloqueado}, LimiteIntermedias());
        r = documento ? alteracao.ApagarDocumento(m_idLinha) : alteracao.ApagarLinha(m_idLinha);
    }
    MostrarMensagens(r.mensagens);
    // The totals of the document the grid now stands on.
    DM->CalcularTotaisDocumento();
    done(int(ui::ModalResult::Yes));
}

void TFormLancamentosApagar::FormClose()
{
    setProperty("Tag", 0);
    resize(400, height());
    LabelQuestion->setText(kPergunta);
    LabelItem->clear();
    LabelDesc->clear();
}
