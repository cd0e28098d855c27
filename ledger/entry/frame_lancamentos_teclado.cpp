// Keyboard entry: the keys of the entry fields, the resolution of what
// was typed, the line validation and the posting from the keyboard.
#include "ledger/entry/frame_lancamentos.h"

#include "ledger/entry/dialogo_entrada.h"

#include "core/charts/chart.h"
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "ledger/entry/contexto_lancamentos.h"
#include "ledger/entry/form_lancamentos_sem_contrib.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/mensagem_lancamento.h"
#include "ledger/journal/saldar_documento.h"
#include "platform/db/cursor.h"
#include "platform/db/statement.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

using namespace entrada;

namespace
{

bool doisDigitos(const QString &s)
{
    return s.size() == 2 && s[0].isDigit() && s[1].isDigit();
}

} // namespace

// --- fields -------------------------------------------------------------------

QWidget *TFrameLancamentos::CampoDaTag(int tag) const
{
    return tag >= 1 && tag <= 9 ? m_campos[std::size_t(tag - 1)] : nullptr;
}

int TFrameLancamentos::TagDoCampo(const QWidget *campo)
{
    return campo ? campo->property("Tag").toInt() : 0;
}

QWidget *TFrameLancamentos::CampoDaValidacao(CampoLinha campo) const
{
    return entrada::CampoDaLinha(*this, campo);
}

Money TFrameLancamentos::Valor() const
{
    // The field is never empty: what cannot be read counts as 0.
    return Money::parse(EditVal->text().trimmed()).value_or(Money());
}

void TFrameLancamentos::setValor(Money valor)
{
    EditVal->setText(valor.toString(2, true));
}

LinhaLancamento TFrameLancamentos::LinhaDigitada() const
{
    LinhaLancamento l;
    l.MovCon = EditGer->text();
    l.MovAna = EditAna->text();
    l.MovCus = EditCus->text();
    l.MovMes = MesActual();
    l.MovDia = EditDat->value();
    l.MovDiario = EditDia->currentIndex() >= 0 ? EditDia->currentData().toInt() : 0;
    l.MovNint = EditInt->value();
    l.MovDes = EditDes->text();
    l.MovDesCod = CodigoDescricao;
    l.MovValor = Valor();
    l.Lado = ladoDoTexto(EditDC->currentText());
    l.MovDataLan = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    return l;
}

bool TFrameLancamentos::NovoDocumentoAberto() const
{
    return !NxFlipPanelNovoDocumento->isHidden();
}

void TFrameLancamentos::labelsVazios()
{
    LabelGer->setText(kSemNada);
    LabelAna->setText(kSemNada);
    LabelCus->setText(kSemNada);
}

// --- keyboard -------------------------------------------------------------------

bool TFrameLancamentos::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (watched == DBGridEhLancamentos) {
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                EditDat->setFocus();
                return true;
            }
        } else if (auto *campo = qobject_cast<QWidget *>(watched); TagDoCampo(campo) > 0) {
            bool tomada = true;
            Protegido([&] { tomada = DocumentoKeyDown(campo, tecla); });
            if (tomada)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TFrameLancamentos::DocumentoKeyDown(QWidget *campo, QKeyEvent *tecla)
{
    IgnorarTecla = false;
    int t = TagDoCampo(campo);
    const bool teclado = tecla->modifiers() & Qt::KeypadModifier;
    const int k = tecla->key();
    const bool enter = k == Qt::Key_Return || (k == Qt::Key_Enter);
    const bool mais = teclado && k == Qt::Key_Plus;
    const bool menos = teclado && k == Qt::Key_Minus;
    const bool dividir = teclado && k == Qt::Key_Slash;
    if (!enter && !mais && !menos && !dividir)
        return false;

    if (enter && (tecla->modifiers() & Qt::ControlModifier)) {
        if (t == 4 || (t >= 6 && t <= 8)) {
            EditSelPropertiesButtonClick(t);
            return true;
        }
        return false;
    }

    if (t > 3) {
        if (mais) {
            EditDC->setCurrentIndex(0);
            t = 9;
        } else if (menos) {
            EditDC->setCurrentIndex(1);
            t = 9;
        } else if (dividir) {
            // Balances the document being typed: the working period and
            // the number in its field, whatever line the grid is on.
            const auto saldo = SaldarDocumento(Firma(), MesActual(), EditInt->value());
            if (!saldo) {
                SomErro();
                return true;
            }
            setValor(saldo->valor);
            EditDC->setCurrentIndex(saldo->lado == LadoLinha::Credito ? 1 : 0);
            t = 9;
        }
    } else if (!enter) {
        return false;
    }

    const bool anterior = (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    switch (t) {
    case 1:
    case 2:
    case 3:
        proximoCampo(campo, anterior);
        return true;
    case 4:
        if (resolverContaGeral())
            proximoCampo(campo, anterior);
        return true;
    case 5:
        proximoCampo(campo, anterior);
        return true;
    case 6:
        if (resolverDescricao())
            proximoCampo(campo, anterior);
        return true;
    case 7:
    case 8:
        if (resolverContaDe(t))
            proximoCampo(campo, anterior);
        return true;
    case 9:
        IgnorarTecla = true;
        gravarDoTeclado();
        return true;
    default:
        return false;
    }
}

void TFrameLancamentos::proximoCampo(QWidget *campo, bool anterior)
{
    const int t = TagDoCampo(campo);
    if (QWidget *w = CampoDaTag(anterior ? t - 1 : t + 1))
        w->setFocus();
}

bool TFrameLancamentos::resolverContaGeral()
{
    const QString s = EditGer->text();
    if (s.isEmpty()) {
        LabelGer->setText(kSemNada);
        return true;
    }
    if (s.startsWith(QLatin1Char('9'))) {
        // An analytic account typed in the general field.
        if (ContaDeMovimento(Chart::Analitico, s)) {
            EditAna->setText(s);
            LabelAna->setText(DescricaoDaConta(Chart::Analitico, s));
            EditGer->setText(CampoDaConta(Chart::Analitico, "AnaGer", s));
        } else {
            Mensagem(QStringLiteral("Essa conta Analítica não existe ou não é de movimento."), ui::MessageType::Error,
                     ui::Button::Ok);
            EditGer->selectAll();
        }
        return false;
    }
    if (s.startsWith(QLatin1Char('0'))) {
        // A cost centre typed in the general field.
        if (ContaDeMovimento(Chart::Custos, s)) {
            EditCus->setText(s);
            LabelCus->setText(DescricaoDaConta(Chart::Custos, s));
            EditGer->clear();
        } else {
            Mensagem(QStringLiteral("Esse Centro de Custo não existe ou não é de movimento."), ui::MessageType::Error,
                     ui::Button::Ok);
            EditGer->selectAll();
        }
        return false;
    }
    if (!s[0].isDigit()) {
        LabelGer->setText(kDesconhecida);
        if (FormLancamentosSelConta) {
            TFormLancamentosSelConta &p = *FormLancamentosSelConta;
            p.SpTBXTabControlLancaSelConta->setCurrentIndex(1);
            p.ModoOrdem = 2;
            p.Procura = s;
            p.Mostrar();
            if (p.Procura != s)
                EditGer->setText(p.Procura);
        }
        return false;
    }
    if (!ContaDeMovimento(Chart::Geral, s)) {
        LabelGer->setText(kDesconhecida);
        EditSelPropertiesButtonClick(4);
        return false;
    }
    LabelGer->setText(DescricaoDaConta(Chart::Geral, s));
    const QString ana = CampoDaConta(Chart::Geral, "PlaAna", s);
    const QString cus = CampoDaConta(Chart::Geral, "PlaCus", s);
    if (PedirContribuinte(s, CampoDaConta(Chart::Geral, "PlaContrib", s)) && FormLancamentosSemContrib &&
        PosicionarContaGeral(s))
        FormLancamentosSemContrib->Mostrar();
    if (!ana.isEmpty() && ContaDeMovimento(Chart::Analitico, ana)) {
        EditAna->setText(ana);
        LabelAna->setText(DescricaoDaConta(Chart::Analitico, ana));
    }
    if (!cus.isEmpty() && ContaDeMovimento(Chart::Custos, cus)) {
        EditCus->setText(cus);
        LabelCus->setText(DescricaoDaConta(Chart::Custos, cus));
    }
    return true;
}

bool TFrameLancamentos::resolverDescricao()
{
    const QString s = EditDes->text();
    if (s.isEmpty()) {
        CodigoDescricao = 0;
        return true;
    }
    if (!doisDigitos(s))
        return true;
    CodigoDescricao = 0;
    db::Statement q(DM->DatabaseComum.database(),
                    QStringLiteral("SELECT LanCodigo, LanDescri FROM Tab_Lanca WHERE LanCodigo = :c"));
    q.bind(":c", s.toInt());
    if (q.step()) {
        CodigoDescricao = int(q.asInteger(0));
        // The field holds 30 characters: the blank after a full
        // description is dropped rather than the description cut.
        EditDes->setText((q.asString(1) + QLatin1Char(' ')).left(EditDes->maxLength()));
    } else if (FormLancamentosSelConta) {
        TFormLancamentosSelConta &p = *FormLancamentosSelConta;
        p.SpTBXTabControlLancaSelConta->setCurrentIndex(4);
        p.Procura = s;
        p.Mostrar();
        if (p.Procura != s) {
            CodigoDescricao = p.CodigoSeleccionado;
            EditDes->setText(p.Procura);
        }
    }
    EditDes->end(false);
    return false;
}

bool TFrameLancamentos::resolverContaDe(int tag)
{
    const Chart chart = tag == 7 ? Chart::Analitico : Chart::Custos;
    QLineEdit *campo = tag == 7 ? EditAna : EditCus;
    QLabel *etiqueta = tag == 7 ? LabelAna : LabelCus;
    const QString s = campo->text();
    if (s.isEmpty()) {
        etiqueta->setText(kSemNada);
        return true;
    }
    if (ContaDeMovimento(chart, s)) {
        etiqueta->setText(DescricaoDaConta(chart, s));
        return true;
    }
    etiqueta->setText(kDesconhecida);
    EditSelPropertiesButtonClick(tag);
    return false;
}

void TFrameLancamentos::EditSelPropertiesButtonClick(int tag)
{
    if (!FormLancamentosSelConta)
        return;
    TFormLancamentosSelConta &p = *FormLancamentosSelConta;
    QLineEdit *campo = tag == 4 ? EditGer : tag == 6 ? EditDes : tag == 7 ? EditAna : tag == 8 ? EditCus : nullptr;
    if (!campo)
        return;
    const int aba = tag == 4 ? 1 : tag == 6 ? 4 : tag == 7 ? 2 : 3;
    const QString texto = campo->text();
    p.SpTBXTabControlLancaSelConta->setCurrentIndex(aba);
    p.Procura = texto;
    p.Mostrar();
    if (p.Procura == texto)
        return;
    switch (tag) {
    case 4:
        EditGer->setText(p.Procura);
        EditAna->setText(p.AnaSeleccionada);
        EditCus->setText(p.CusSeleccionado);
        break;
    case 6:
        CodigoDescricao = p.CodigoSeleccionado;
        EditDes->setText((p.Procura + QLatin1Char(' ')).left(EditDes->maxLength()));
        EditDes->end(false);
        break;
    case 7:
        EditAna->setText(p.Procura);
        break;
    case 8:
        EditCus->setText(p.Procura);
        break;
    }
}

void TFrameLancamentos::DocumentoExit()
{
    const QString s = EditGer->text();
    if (s.isEmpty() || !DM || !DM->DatabaseFirma.Connected() || ContaDeMovimento(Chart::Geral, s))
        return;
    SomErro();
    if (paginaActiva())
        EditGer->setFocus();
}

bool TFrameLancamentos::paginaActiva() const
{
    const bool pagina = !Form1 || Form1->PaginaActiva() == TForm1::TAB_LANCAMENTOS;
    return pagina && TabControlLancamentos->currentIndex() == 1;
}

// --- validation and posting -------------------------------------------------------

bool TFrameLancamentos::ValidarLinha(bool feedback)
{
    const ResultadoValidacao r = ::ValidarLinha(Firma(), LinhaDigitada(), AnoActual(), Opcoes());
    if (r.ok())
        return true;
    if (feedback) {
        SomErro();
        if (QWidget *w = CampoDaValidacao(r.campo))
            w->setFocus();
    }
    return false;
}

void TFrameLancamentos::gravarDoTeclado()
{
    // A filter on the journal would hide the new line.
    if (btnFiltrar->isChecked()) {
        DM->tbPlaMov.clearFilter();
        btnFiltrar->setChecked(false);
    }
    // So would the view of the documents in error.
    if (SpTBXRadioGroupOpcoes && SpTBXRadioGroupOpcoes->ItemIndex() == 3) {
        RetirarFiltro();
        SpTBXRadioGroupOpcoes->SetItemIndex(0);
    }
    if (!ValidarLinha(true))
        return;

    const LinhaLancamento linha = LinhaDigitada();
    ResultadoLancamento r;
    m_semSaidaDaConta = true;
    {
        RepinturaSuspensa suspensa(DM->tbPlaMov);
        struct Fim {
            bool &f;
            ~Fim() { f = false; }
        } fim{m_semSaidaDaConta};
        // The lines are written beside the cursor: it is read again
        // afterwards, also when an error stopped the posting half way.
        try {
            GravacaoLancamentos gravacao(Firma(), DM->DatabaseComum.database(), LimiteIntermedias());
            r = gravacao.LancarLinha(linha, Opcoes());
        } catch (...) {
            DM->tbPlaMov.refresh();
            throw;
        }
        DM->tbPlaMov.refresh();
        // The grid stands on the document's last line.
        DM->tbPlaMov.findNearest({linha.MovMes, linha.MovNint + 1});
        if (DM->tbPlaMov.eof())
            DM->tbPlaMov.last();
        else
            DM->tbPlaMov.prior();
    }
    MostrarMensagens(r.gravacao.mensagens);
    DM->CalcularTotaisDocumento(linha.MovMes, linha.MovNint);
    mostrarTotaisDocumento();

    const LinhaLancamento &proxima = r.apos.proximaLinha;
    CodigoDescricao = proxima.MovDesCod;
    EditAna->setText(proxima.MovAna);
    EditCus->setText(proxima.MovCus);
    EditDC->setCurrentIndex(-1);
    EditInt->setValue(int(proxima.MovNint));
    if (r.apos.limparConta)
        EditGer->clear();
    if (r.apos.limparValor)
        setValor(Money());
    if (r.apos.limparDescricao)
        EditDes->clear();
    labelsVazios();
    EditGer->setFocus();
}
