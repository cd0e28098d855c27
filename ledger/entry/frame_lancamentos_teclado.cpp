// Keyboard entry: the keys of the entry fields, the resolution of what
// was typed, the line validation and the posting from the keyboard.
#include "ledger/entry/frame_lancamentos.h"

#include "ledger/entry/campo_dia.h"
#include "ledger/entry/campo_recusado.h"
#include "ledger/entry/dialogo_entrada.h"
#include "ledger/entry/lancamento_no_diario.h"

#include "core/charts/chart.h"
#include "core/charts/plano_nacional.h"
#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"
#include "ledger/charts/form_lancamentos_sel_conta.h"
#include "ledger/entry/form_lancamentos_sem_contrib.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/journal/gravar_linha.h"
#include "ledger/journal/mensagem_lancamento.h"
#include "ledger/journal/numero_livre.h"
#include "ledger/journal/saldar_documento.h"
#include "ledger/journal/valor_digitado.h"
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

std::optional<Money> TFrameLancamentos::ValorLido() const
{
    return LerValorDigitado(EditVal->text());
}

void TFrameLancamentos::setValor(Money valor)
{
    EditVal->setText(TextoDoValor(valor));
}

LinhaLancamento TFrameLancamentos::LinhaDigitada() const
{
    // A value that reads as no amount never gets this far (aceitarValor).
    return entrada::LinhaDosCampos(*this, CodigoDescricao);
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
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange || event->type() == QEvent::Polish)
        if (auto *campo = qobject_cast<QLineEdit *>(watched))
            ajustarLarguraDoCampo(campo);
    if (event->type() == QEvent::KeyPress) {
        auto *tecla = static_cast<QKeyEvent *>(event);
        if (LancaAutoKeyDown(watched, tecla))
            return true;
        if (watched == DBGridEhLancamentos) {
            if (tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) {
                IrParaCampo(EditDat);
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
        if (aceitarDia())
            proximoCampo(campo, anterior);
        return true;
    case 2:
    case 3:
        proximoCampo(campo, anterior);
        return true;
    case 4:
        if (resolverContaGeral())
            proximoCampo(campo, anterior);
        return true;
    case 5:
        if (aceitarValor())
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
    IrParaCampo(CampoDaTag(anterior ? t - 1 : t + 1), anterior);
}

bool TFrameLancamentos::aceitarDia()
{
    if (EditDat->DiaValido())
        return true;
    RecusarCampo(EditDat);
    return false;
}

bool TFrameLancamentos::aceitarValor()
{
    const std::optional<Money> valor = ValorLido();
    if (!valor) {
        RecusarCampo(EditVal);
        return false;
    }
    // Shown as "/" shows the value it proposes.
    setValor(*valor);
    return true;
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
        if (const auto escolha = EscolherNoSelector(1, s, 2))
            EditGer->setText(escolha->Procura);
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
    if (PedirContribuinte(s, CampoDaConta(Chart::Geral, "PlaContrib", s), PlanoDoFicheiro(Firma())) &&
        FormLancamentosSemContrib && PosicionarContaGeral(s))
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
    if (!CodigoDeMovimento(s))
        return true;
    CodigoDescricao = 0;
    if (const std::optional<QString> descricao = DescricaoDoCodigo(s.toInt())) {
        CodigoDescricao = s.toInt();
        // The field holds 30 characters: the blank after a full
        // description is dropped rather than the description cut.
        EditDes->setText((*descricao + QLatin1Char(' ')).left(EditDes->maxLength()));
    } else if (const auto escolha = EscolherNoSelector(4, s)) {
        CodigoDescricao = escolha->CodigoSeleccionado;
        EditDes->setText(escolha->Procura);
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
    const std::optional<EscolhaSelector> escolha = EscolherParaCampo(*this, tag);
    if (!escolha)
        return;
    QLineEdit *campo = CampoDoSelector(*this, tag);
    switch (tag) {
    case 4:
        EditGer->setText(escolha->Procura);
        EditAna->setText(escolha->AnaSeleccionada);
        EditCus->setText(escolha->CusSeleccionado);
        break;
    case 6:
        CodigoDescricao = escolha->CodigoSeleccionado;
        EditDes->setText((escolha->Procura + QLatin1Char(' ')).left(EditDes->maxLength()));
        EditDes->end(false);
        break;
    default:
        campo->setText(escolha->Procura);
        break;
    }
}

void TFrameLancamentos::DocumentoExit()
{
    const QString s = EditGer->text();
    if (s.isEmpty() || !DM || !DM->DatabaseFirma.Connected() || ContaDeMovimento(Chart::Geral, s))
        return;
    if (paginaActiva())
        RecusarCampo(EditGer);
    else
        SomErro();
}

bool TFrameLancamentos::paginaActiva() const
{
    const bool pagina = !Form1 || Form1->PaginaActiva() == TForm1::TAB_LANCAMENTOS;
    return pagina && TabControlLancamentos->currentIndex() == 1;
}

// --- validation and posting -------------------------------------------------------

LancamentoNoDiario &TFrameLancamentos::lancamento()
{
    db::Database &comum = DM->DatabaseComum.database();
    const int limite = LimiteIntermedias();
    if (!m_lancamento || !m_lancamento->Serve(Firma(), comum, limite))
        m_lancamento = std::make_unique<LancamentoNoDiario>(Firma(), comum, DM->tbPlaMov, limite);
    return *m_lancamento;
}

void TFrameLancamentos::retirarVistasQueEscondem()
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
}

void TFrameLancamentos::gravarDoTeclado()
{
    retirarVistasQueEscondem();
    // A value that reads as no amount is refused, never posted as 0.
    if (!ValorLido()) {
        RecusarCampo(EditVal);
        return;
    }
    // Read once: what is checked is what is posted, under one lock of the
    // file.
    const LinhaLancamento linha = LinhaDigitada();
    // The first line of a document under the number the program proposed:
    // the posting checks that the number is still free.
    const bool proposto = m_numeroProposto && *m_numeroProposto == linha.MovNint;
    ResultadoLancamento r;
    const quint64 totaisAntes = m_totaisMostrados;
    m_semSaidaDaConta = true;
    {
        struct Fim {
            bool &f;
            ~Fim() { f = false; }
        } fim{m_semSaidaDaConta};
        r = lancamento().VerificarELancar(linha, AnoActual(), Opcoes(), proposto);
    }
    if (!r.validacao.ok()) {
        RecusarCampo(CampoDaValidacao(r.validacao.campo));
        return;
    }
    setValor(linha.MovValor);
    MostrarMensagens(r.gravacao.mensagens);
    // The totals shown are the typed document's, read once: the journal
    // standing on it has read them already unless a filter hides it.
    if (m_totaisMostrados == totaisAntes || DM->ParMes != linha.MovMes || DM->ParNint != r.numeroDocumento) {
        DM->CalcularTotaisDocumento(linha.MovMes, r.numeroDocumento);
        mostrarTotaisDocumento();
    }

    const LinhaLancamento &proxima = r.apos.proximaLinha;
    CodigoDescricao = proxima.MovDesCod;
    EditAna->setText(proxima.MovAna);
    EditCus->setText(proxima.MovCus);
    EditDC->setCurrentIndex(-1);
    // The same number stays as it stands: a spin box set to its own value
    // is painted again.
    if (EditInt->value() != int(proxima.MovNint))
        EditInt->setValue(int(proxima.MovNint));
    // A balanced document starts a new one on a number of the program's;
    // an unbalanced one goes on under the number it has. A line refused
    // leaves a number of the program's as the program's.
    if (r.gravacao.linhaGravada)
        m_numeroProposto = r.apos.documentoEquilibrado ? std::optional<qint64>(proxima.MovNint) : std::nullopt;
    else if (proposto)
        m_numeroProposto = proxima.MovNint;
    if (r.apos.limparConta)
        EditGer->clear();
    if (r.apos.limparValor)
        setValor(Money());
    if (r.apos.limparDescricao)
        EditDes->clear();
    labelsVazios();
    // Typing the next account replaces the one left in the field.
    IrParaCampo(EditGer);
}

void TFrameLancamentos::proporNumeroLivre()
{
    // While a line is posted the number is the posting's to choose.
    if (m_semSaidaDaConta || !m_numeroProposto || EditInt->value() != *m_numeroProposto || !DM ||
        !DM->DatabaseFirma.Connected())
        return;
    const qint64 livre = NumeroLivre(Firma(), MesActual(), *m_numeroProposto);
    if (livre == *m_numeroProposto)
        return;
    EditInt->setValue(int(livre));
    m_numeroProposto = livre;
}
