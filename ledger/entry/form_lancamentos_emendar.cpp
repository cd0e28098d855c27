#include "ledger/entry/form_lancamentos_emendar.h"

#include "core/charts/chart.h"
#include "core/database/tdm.h"
#include "core/dialogs/enter_muda_foco.h"
#include "core/dialogs/linha_botoes.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/form1.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/registo_opcoes.h"
#include "core/main_window/tecla_ajuda.h"
#include "ledger/entry/campo_dia.h"
#include "ledger/entry/campo_recusado.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/entry/frame_lancamentos.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/journal/alterar_lancamentos.h"
#include "ledger/journal/dias_periodo.h"
#include "ledger/journal/valor_digitado.h"
#include "platform/db/cursor.h"
#include "platform/db/statement.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

using namespace entrada;

TFormLancamentosEmendar *FormLancamentosEmendar = nullptr;

namespace
{
const QString kClasse = QStringLiteral("TFormLancamentosEmendar");
}

TFormLancamentosEmendar::TFormLancamentosEmendar(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormLancamentosEmendar"));
    DefinirTopicoAjuda(this, QStringLiteral("Lancamentos_Normais"));
    setWindowTitle(QStringLiteral(" Lançamentos ..."));
    auto *layout = new QVBoxLayout(this);
    auto *titulo = entrada::TituloDialogo(QStringLiteral("Emendar lançamento"), this);
    layout->addWidget(titulo);

    auto *painel = new QGroupBox(QStringLiteral("Dados do Documento"), this);
    auto *campos = new QFormLayout(painel);
    const auto nome = [](QWidget *w, const char *n, int tag) {
        w->setObjectName(QLatin1String(n));
        w->setProperty("Tag", tag);
    };
    const auto selector = [this, painel](const char *n, int tamanho, int tag, const char *dica) {
        return CampoComSelector(
            n, tamanho, QString::fromUtf8(dica), [this, tag] { Protegido([&] { EditSelPropertiesButtonClick(tag); }); },
            painel);
    };
    // The day is checked against the month's real length (FormShow).
    EditDat = new CampoDia(painel);
    nome(EditDat, "EditDat", 1);
    LabelDataLanca = new QLabel(painel);
    LabelDataLanca->setObjectName(QStringLiteral("LabelDataLanca"));
    auto *dia = new QHBoxLayout;
    dia->addWidget(EditDat);
    dia->addWidget(LabelDataLanca);
    dia->addStretch();
    campos->addRow(QStringLiteral("Data"), dia);
    EditInt = new QSpinBox(painel);
    EditInt->setRange(0, 999999999);
    nome(EditInt, "EditInt", 2);
    campos->addRow(QStringLiteral("Nº Interno"), EditInt);
    EditDia = new QComboBox(painel);
    nome(EditDia, "EditDia", 3);
    campos->addRow(QStringLiteral("Diário"), EditDia);
    EditGer = selector("EditGer", 15, 4, "Mostrar Plano de Contas (Ctrl+Enter)");
    nome(EditGer, "EditGer", 4);
    campos->addRow(QStringLiteral("Conta Geral"), EditGer);
    EditVal = new QLineEdit(painel);
    EditVal->setAlignment(Qt::AlignRight);
    nome(EditVal, "EditVal", 5);
    campos->addRow(QStringLiteral("Valor"), EditVal);
    EditDes = selector("EditDes", 30, 6, "Mostrar Códigos de Movimentos (Ctrl+Enter)");
    nome(EditDes, "EditDes", 6);
    campos->addRow(QStringLiteral("Descrição"), EditDes);
    EditAna = selector("EditAna", 15, 7, "Mostrar Plano de Contas (Ctrl+Enter)");
    nome(EditAna, "EditAna", 7);
    campos->addRow(QStringLiteral("Conta Analítica"), EditAna);
    EditCus = selector("EditCus", 15, 8, "Mostrar Centros de Custo (Ctrl+Enter)");
    nome(EditCus, "EditCus", 8);
    campos->addRow(QStringLiteral("Centro de Custo"), EditCus);
    EditDC = new QComboBox(painel);
    EditDC->addItems({QStringLiteral("D"), QStringLiteral("C"), QStringLiteral("+"), QStringLiteral("-")});
    nome(EditDC, "EditDC", 9);
    campos->addRow(QStringLiteral("D/C"), EditDC);
    campos->addRow(
        new QLabel(QStringLiteral("Na edição de documentos não pode usar as teclas de atalho normais."), painel));
    layout->addWidget(painel);

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Gravar"), QStringLiteral("&Sair"), BotaoAjuda::Texto);
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnAjuda = botoes.ajuda;
    layout->addLayout(botoes.linha);
    // Enter in the fields is the dialog's own (DocumentoKeyDown): it checks
    // what was typed, and opens the picker, before the focus moves.
    for (QWidget *w : std::initializer_list<QWidget *>{EditDat, EditInt, EditDia, EditGer, EditVal, EditDes, EditAna,
                                                       EditCus, EditDC})
        EntregarEnter(w, this);

    connect(btnGravar, &QPushButton::clicked, this, [this] { Protegido([this] { btnGravarClick(); }); });
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormLancamentosEmendar::btnAjudaClick);

    m_instancia.Tomar(FormLancamentosEmendar, this, kClasse, [this] { return Mostrar(); });
}

int TFormLancamentosEmendar::Mostrar()
{
    if (!DM->tbPlaMov.isOpen() || DM->tbPlaMov.isEmpty())
        return QDialog::Rejected;
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormLancamentosEmendar::FormShow()
{
    if (Form1)
        CentrarJanela(this, Form1, true, 0);
    const db::Cursor &d = DM->tbPlaMov;
    m_idLinha = d.bookmark();
    EditDia->clear();
    if (DM->DatabaseComum.Connected()) {
        db::Statement q(DM->DatabaseComum.database(),
                        QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
        while (q.step())
            EditDia->addItem(QString::number(q.asInteger(0)) + QStringLiteral(" - ") + q.asString(1).trimmed(),
                             q.asInteger(0));
    }
    const qint64 diario = d.asInteger(QStringLiteral("MovDiario"));
    if (EditDia->findData(diario) < 0)
        EditDia->addItem(QString::number(diario), diario);
    EditDia->setCurrentIndex(EditDia->findData(diario));

    LabelDataLanca->setText(QStringLiteral("/%1/%2")
                                .arg(d.asInteger(QStringLiteral("MovMes")), 2, 10, QLatin1Char('0'))
                                .arg(AnoActual(), 4, 10, QLatin1Char('0')));
    EditDat->setUltimoDia(UltimoDiaDoPeriodo(AnoActual(), int(d.asInteger(QStringLiteral("MovMes")))));
    EditDat->setValue(int(d.asInteger(QStringLiteral("MovDia"))));
    EditInt->setValue(int(d.asInteger(QStringLiteral("MovNint"))));
    EditGer->setText(d.asString(QStringLiteral("MovCon")));
    // Every decimal stored is shown, so that saving never changes it.
    EditVal->setText(TextoDoValor(d.asMoney(QStringLiteral("MovValor"))));
    EditDes->setText(d.asString(QStringLiteral("MovDes")));
    EditAna->setText(d.asString(QStringLiteral("MovAna")));
    EditCus->setText(d.asString(QStringLiteral("MovCus")));
    EditDC->setCurrentIndex(d.asBool(QStringLiteral("MovDeb")) ? 0 : 1);
    IrParaCampo(EditGer);
}

LinhaLancamento TFormLancamentosEmendar::LinhaDigitada() const
{
    // An amended line loses its movement code.
    return LinhaDosCampos(*this, 0);
}

QWidget *TFormLancamentosEmendar::campoDaValidacao(CampoLinha campo) const
{
    return entrada::CampoDaLinha(*this, campo);
}

bool TFormLancamentosEmendar::ValidarLinha(bool feedback)
{
    // A value that does not read as an amount is no value at all.
    if (!LerValorDigitado(EditVal->text())) {
        if (feedback)
            RecusarCampo(EditVal);
        return false;
    }
    const ResultadoValidacao r = ::ValidarLinha(Firma(), LinhaDigitada(), AnoActual(), Opcoes());
    if (r.ok())
        return true;
    if (feedback)
        RecusarCampo(campoDaValidacao(r.campo));
    return false;
}

void TFormLancamentosEmendar::EditSelPropertiesButtonClick(int tag)
{
    const std::optional<EscolhaSelector> escolha = EscolherParaCampo(*this, tag);
    if (!escolha)
        return;
    QLineEdit *campo = CampoDoSelector(*this, tag);
    // Only the field itself: the dialog fills in no default analytic
    // account or cost centre and remembers no movement code.
    if (tag == 6) {
        EditDes->setText((escolha->Procura + QLatin1Char(' ')).left(EditDes->maxLength()));
        EditDes->end(false);
    } else {
        campo->setText(escolha->Procura);
    }
}

bool TFormLancamentosEmendar::resolverConta(QLineEdit *campo, int aba)
{
    const QString s = campo->text();
    const Chart plano = aba == 1 ? Chart::Geral : aba == 2 ? Chart::Analitico : Chart::Custos;
    if (s.isEmpty() || ContaDeMovimento(plano, s))
        return true;
    if (const auto escolha = EscolherNoSelector(aba, s))
        campo->setText(escolha->Procura);
    return false;
}

bool TFormLancamentosEmendar::resolverDescricao()
{
    const QString s = EditDes->text();
    if (!CodigoDeMovimento(s))
        return true;
    if (const std::optional<QString> descricao = DescricaoDoCodigo(s.toInt()))
        EditDes->setText((*descricao + QLatin1Char(' ')).left(EditDes->maxLength()));
    else if (const auto escolha = EscolherNoSelector(4, s))
        EditDes->setText(escolha->Procura);
    EditDes->end(false);
    return false;
}

bool TFormLancamentosEmendar::DocumentoKeyDown(QWidget *campo)
{
    switch (campo->property("Tag").toInt()) {
    case 1:
        if (EditDat->DiaValido())
            return true;
        RecusarCampo(EditDat);
        return false;
    case 4:
        return resolverConta(EditGer, 1);
    case 5: {
        const std::optional<Money> valor = LerValorDigitado(EditVal->text());
        if (!valor) {
            RecusarCampo(EditVal);
            return false;
        }
        EditVal->setText(TextoDoValor(*valor));
        return true;
    }
    case 6:
        return resolverDescricao();
    case 7:
        return resolverConta(EditAna, 2);
    case 8:
        return resolverConta(EditCus, 3);
    default:
        return true;
    }
}

void TFormLancamentosEmendar::btnGravarClick()
{
    db::Cursor &d = DM->tbPlaMov;
    if (!ValidarLinha(true))
        return;
    const LinhaLancamento nova = LinhaDigitada();
    const bool bloqueado = FrameLancamentos && !FrameLancamentos->NovoDocumentoAberto();
    ResultadoAlteracao r;
    {
        RepinturaSuspensa suspensa(d);
        struct Reler {
            db::Cursor &d;
            qint64 id;
            ~Reler()
            {
                d.refresh();
                d.gotoBookmark(id);
            }
        } reler{d, m_idLinha};
        AlteracaoLancamentos alteracao(Firma(), PeriodoTrabalho{MesActual(), bloqueado}, LimiteIntermedias());
        r = alteracao.EmendarLinha(m_idLinha, nova);
    }
    MostrarMensagens(r.mensagens);
    // Both documents' flags were rewritten with the change; the totals
    // shown are those of the document the grid stands on.
    DM->CalcularTotaisDocumento();
    accept();
}

void TFormLancamentosEmendar::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Lancamentos_Normais"), this);
}

bool TFormLancamentosEmendar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        auto *campo = qobject_cast<QWidget *>(watched);
        if (campo && (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter)) {
            if (watched == EditDia && EditDia->view()->isVisible())
                return false;
            const int tag = campo->property("Tag").toInt();
            if (tecla->modifiers() & Qt::ControlModifier) {
                if (tag == 4 || (tag >= 6 && tag <= 8))
                    Protegido([&] { EditSelPropertiesButtonClick(tag); });
                return true;
            }
            bool segue = false;
            Protegido([&] { segue = DocumentoKeyDown(campo); });
            if (segue) {
                const bool anterior = (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
                focusNextPrevChild(!anterior);
                if (auto *linha = qobject_cast<QLineEdit *>(focusWidget()))
                    linha->selectAll();
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
