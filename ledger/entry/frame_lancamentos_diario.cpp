// The journal grid and what goes with it: the current document's panel,
// the day totals, the buttons and the error search.
#include "ledger/entry/frame_lancamentos.h"

#include "core/charts/chart.h"
#include "core/database/tdm.h"
#include "core/dialogs/form_a_calcular.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "ledger/entry/frame_lancamentos_contexto.h"
#include "ledger/entry/modelo_lancamentos.h"
#include "ledger/journal/verificar_documento.h"
#include "platform/db/cursor.h"
#include "platform/db/statement.h"
#include "platform/ui/own_look.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>

using namespace entrada;

namespace
{

// An amount left to post shows opaque, in red and bold, on grey; a
// settled document in grey. Colours and a font rather than a style sheet:
// a style sheet set again polishes the label anew, at every line typed.
// They are the label's own, kept when a theme is chosen.
void mostrarPorLancar(QLabel *l, bool porLancar)
{
    const QColor cinzento(192, 192, 192);
    const QColor texto = porLancar ? QColor(224, 0, 0) : cinzento;
    // Nothing is set when the label already looks right, which is the usual case from one line to
    // the next. Colour and background are enough to tell, because the bold font changes together
    // with them.
    if (l->palette().color(QPalette::WindowText) == texto && l->autoFillBackground() == porLancar)
        return;
    QPalette cores = l->palette();
    cores.setColor(QPalette::WindowText, texto);
    cores.setColor(QPalette::Window, cinzento);
    QFont letra = l->font();
    letra.setBold(porLancar);
    ui::setOwnLook(l, cores, letra);
    l->setAutoFillBackground(porLancar);
}

} // namespace

// --- the journal grid ----------------------------------------------------------------

void TFrameLancamentos::sincronizarGrelha()
{
    // m_aSincronizar is shared with aoMudarLinhaDaGrelha. Moving the grid makes it announce a new
    // row, which would move the cursor, which would move the grid again; whichever side starts
    // sets the flag and the other then does nothing.
    if (m_aSincronizar)
        return;
    m_aSincronizar = true;
    // A closed journal counts as record number 0. A negative row leaves the grid where it is.
    const int linha = db::CursorModel::rowOfRecNo(DM->tbPlaMov.isOpen() ? DM->tbPlaMov.recNo() : 0);
    // The grid may stand there already (rows inserted and the move that
    // followed are told one after the other).
    const bool jaEsta = DBGridEhLancamentos->currentIndex().row() == linha &&
                        DBGridEhLancamentos->selectionModel()->isRowSelected(linha, QModelIndex());
    // The column is kept, so that moving through the journal does not throw the user back to the
    // first one. With no current cell the column is -1, and max turns it into 0.
    if (linha >= 0 && !jaEsta)
        DBGridEhLancamentos->setCurrentIndex(
            m_modelo->index(linha, std::max(0, DBGridEhLancamentos->currentIndex().column())));
    m_aSincronizar = false;
}

void TFrameLancamentos::aoMudarLinhaDaGrelha(int linha)
{
    // The opposite direction: the user moves in the grid and the cursor follows. A row of -1 comes
    // when the grid loses its current row, as on a reset, and must not move the cursor.
    if (m_aSincronizar || linha < 0 || !DM->tbPlaMov.isOpen())
        return;
    m_aSincronizar = true;
    DM->tbPlaMov.setRecNo(db::CursorModel::recNoOfRow(linha));
    m_aSincronizar = false;
}

void TFrameLancamentos::mostrarDescricoes()
{
    // While a line is typed the labels describe what is typed.
    if (NxFlipPanelNovoDocumento->isAncestorOf(QApplication::focusWidget()))
        return;
    const DocumentoCorrente &d = DM->DocumentoActual();
    // An account without a description shows the placeholder "---" instead of a blank label.
    const auto texto = [](const QString &descricao) { return descricao.isEmpty() ? kSemNada : descricao; };
    LabelGer->setText(texto(d.DescricaoGer));
    LabelAna->setText(texto(d.DescricaoAna));
    LabelCus->setText(texto(d.DescricaoCus));
}

void TFrameLancamentos::mostrarTotaisDocumento()
{
    const DocumentTotals &t = DM->TotaisDocumento();
    LabelDeb->setText(t.TotDebitos.toString());
    LabelCre->setText(t.TotCreditos.toString());
    LabelDif->setText(t.PorLancar.toString());
    // The amount and its caption change together, so the pair reads as one warning.
    for (QLabel *l : {LabelDif, LabelDifTxt})
        mostrarPorLancar(l, t.porLancarVisivel());
    ++m_totaisMostrados;
    const DocumentoCorrente &d = DM->DocumentoActual();
    // Kept in a member because CalcularTotaisLancados uses it as its heading. A document without
    // lines has no date, and both labels below are then emptied.
    m_dataDocumento = t.hasRows ? d.Data(AnoActual()) : QString();
    LabelDat->setText(m_dataDocumento.isEmpty() ? QString() : QStringLiteral("Data: ") + m_dataDocumento);
    LabelDia->setText(t.hasRows ? d.DescricaoDiario.trimmed() : QString());
}

// Totals the day of the line the cursor stands on. The sums are read from PLA_MOV itself, not from
// the cursor, so they cover the whole day even when a view or a filter hides part of it.
void TFrameLancamentos::CalcularTotaisLancados()
{
    db::Cursor &d = DM->tbPlaMov;
    // Without a current line there is no day to total, and the labels keep what they showed.
    if (!d.isOpen() || d.isEmpty())
        return;
    const qint64 mes = d.asInteger(QStringLiteral("MovMes"));
    const qint64 dia = d.asInteger(QStringLiteral("MovDia"));
    // One pass gives both sums, as each line counts on one side and as 0 on the other. Debits of
    // 100 and 50 and a credit of 120 give 150 and 120. COALESCE turns the NULL of a sum over no
    // rows into 0.
    db::Statement q(Firma(), QStringLiteral("SELECT COALESCE(SUM(CASE WHEN MovDeb THEN MovValor ELSE 0 END), 0),"
                                            " COALESCE(SUM(CASE WHEN MovDeb THEN 0 ELSE MovValor END), 0)"
                                            " FROM PLA_MOV WHERE MovMes = :ParMes AND MovDia = :ParDat"));
    q.bind(":ParMes", mes);
    q.bind(":ParDat", dia);
    Money deb, cre;
    if (q.step()) {
        deb = q.asMoney(0);
        cre = q.asMoney(1);
    }
    // Relies on mostrarTotaisDocumento having run for the current line, since the date is taken
    // from there and not from the query.
    LabelTotalDeLancamentos->setText(QStringLiteral("Em ") + m_dataDocumento);
    LabelTotalDebitos->setText(deb.toString());
    LabelTotalCreditos->setText(cre.toString());
}

// The journal may show lines of other months, but only those of the working period may be amended
// or deleted. The cursor is tested for being open and not empty before its field is read.
bool TFrameLancamentos::linhaDoPeriodo() const
{
    const db::Cursor &d = DM->tbPlaMov;
    return d.isOpen() && !d.isEmpty() && d.asInteger(QStringLiteral("MovMes")) == MesActual();
}

void TFrameLancamentos::abrirDialogo(const QString &nome)
{
    // When no dialog runs under this name, the user is told so, with the name as the caption,
    // instead of the button seeming dead.
    if (ExecutarOpcaoRegistada(nome))
        return;
    ui::MessageRequest pedido;
    pedido.owner = this;
    pedido.text = QStringLiteral("Opção não disponível");
    pedido.type = ui::MessageType::Warning;
    pedido.caption = nome;
    pedido.system = true;
    ui::interaction().message(pedido);
}

// The four buttons beside the grid by tag: 1 filters, 2 amends, 3 deletes, 4 opens the options.
// The first three end by giving the focus back to the grid, so that work goes on from the
// keyboard.
void TFrameLancamentos::botoesDosLancamentos(int tag)
{
    switch (tag) {
    case 1: {
        // The click has already flipped the button: it was down when it
        // is up now. The dialog leaves it down when it set a filter.
        const bool estavaEmBaixo = !btnFiltrar->isChecked();
        btnFiltrar->setChecked(estavaEmBaixo);
        // Read before the view selector is set back, so that it tells what was in force when the
        // user clicked.
        const bool comFiltro = FiltroActivo();
        if (SpTBXRadioGroupOpcoes)
            SpTBXRadioGroupOpcoes->SetItemIndex(0);
        if (comFiltro) {
            // The grid stays on the line it stood on.
            const qint64 linha = DM->tbPlaMov.isOpen() ? DM->tbPlaMov.bookmark() : 0;
            RetirarFiltro();
            if (linha)
                DM->tbPlaMov.gotoBookmark(linha);
        }
        // Only a button that was up opens the dialog. A click on one that was down just takes off
        // the filter in force.
        if (!estavaEmBaixo)
            abrirDialogo(kDialogoFiltrar);
        FocarGrelhaLancamentos();
        break;
    }
    case 2:
        if (linhaDoPeriodo())
            abrirDialogo(kDialogoEmendar);
        else
            Mensagem(QStringLiteral("Só pode emendar movimentos dos mês corrente."), ui::MessageType::Warning,
                     ui::Button::Ok);
        FocarGrelhaLancamentos();
        break;
    case 3:
        if (linhaDoPeriodo())
            abrirDialogo(kDialogoApagar);
        else
            Mensagem(QStringLiteral("Só pode apagar movimentos dos mês corrente."), ui::MessageType::Warning,
                     ui::Button::Ok);
        FocarGrelhaLancamentos();
        break;
    case 4:
        abrirDialogo(kDialogoOpcoes);
        break;
    default:
        break;
    }
}

// A line of another month is refused with a message, whereas an empty journal is passed over in
// silence.
void TFrameLancamentos::DBGridEhLancamentosDblClick()
{
    if (DM->tbPlaMov.isOpen() && !DM->tbPlaMov.isEmpty() && !linhaDoPeriodo()) {
        Mensagem(QStringLiteral("Só pode emendar movimentos dos mês corrente."), ui::MessageType::Warning,
                 ui::Button::Ok);
        return;
    }
    // A locked period opens nothing.
    if (BtnEmendarDoc->isEnabled() && linhaDoPeriodo())
        botoesDosLancamentos(2);
}

bool TFrameLancamentos::FocarGrelhaLancamentos()
{
    if (!paginaActiva())
        return false;
    // A hidden or disabled grid cannot take the focus. That is reported only in development mode;
    // otherwise the caller just gets false.
    if (!DBGridEhLancamentos->isVisible() || !DBGridEhLancamentos->isEnabled()) {
        if (ID && ID->ModoDevelop)
            Mensagem(QStringLiteral("Erro: TRY GridLancamentos_SetFocus"), ui::MessageType::Warning, ui::Button::Ok);
        return false;
    }
    DBGridEhLancamentos->setFocus();
    return true;
}

// --- error search ---------------------------------------------------------------------

bool TFrameLancamentos::LocalizarErros()
{
    db::Cursor &d = DM->tbPlaMov;
    ResultadoErros r;
    {
        // Two scopes are nested on purpose. The notebook stays disabled until the results are in
        // place, while the waiting notice and the suspended painting end earlier, before the sound
        // is played.
        DesactivacaoTemporaria paginas(Form1 ? Form1->MAIN_Notebook : nullptr);
        {
            EsperaACalcular espera;
            RepinturaSuspensa suspensa(d);
            // The place is remembered before the search, to go back to when there is no error or
            // the view shows none of the documents in error.
            const qint64 lembrada = d.isOpen() ? d.bookmark() : 0;
            // The leading :: calls the search of the journal code; without it this method would be
            // meant.
            r = ::LocalizarErros(Firma());
            if (d.isOpen()) {
                // The cursor is read again before it is moved, so that the document is looked for
                // among the rows the file holds now.
                d.refresh();
                if (!r.primeiroErro || !IrParaDocumentoVisivel(*r.primeiroErro, true))
                    d.gotoBookmark(lembrada);
            }
        }
        if (r.temErros)
            SomErro();
        else
            SomOk();
        // Going to the previous or next error makes sense only after a search has found some, so
        // the two buttons follow its result.
        SpeedButtonErroAnterior->setEnabled(r.temErros);
        SpeedButtonErroSeguinte->setEnabled(r.temErros);
        if (Form1 && Form1->PaginaActiva() != TForm1::TAB_LANCAMENTOS)
            Form1->MostrarPagina(TForm1::TAB_LANCAMENTOS);
    }
    if (Form1 && Form1->RzRadioGroupPrincipal1)
        Form1->RzRadioGroupPrincipal1->SetItemIndex(0);
    if (TabControlLancamentos->currentIndex() != 1)
        TabControlLancamentos->setCurrentIndex(1);
    // Comes last, because the grid can take the focus only once its page and its tab are showing.
    FocarGrelhaLancamentos();
    return r.temErros;
}

// Tag 0 runs the whole search, 2 goes forward, and any other value goes backward from the document
// of the current line.
void TFrameLancamentos::IrParaErro(int tag)
{
    if (tag == 0) {
        LocalizarErros();
        return;
    }
    db::Cursor &d = DM->tbPlaMov;
    if (!d.isOpen() || d.isEmpty())
        return;
    // A document is identified by its month together with its internal number.
    const PosicaoDocumento actual{int(d.asInteger(QStringLiteral("MovMes"))), d.asInteger(QStringLiteral("MovNint"))};
    const auto encontrado = ::IrParaErro(Firma(), actual, tag == 2);
    // The sound tells that there is no further document in error to show in that direction.
    if (!encontrado || !IrParaDocumentoVisivel(*encontrado, tag == 2))
        SomOk();
}

bool TFrameLancamentos::IrParaDocumentoVisivel(PosicaoDocumento documento, bool seguinte)
{
    // A view filter may hide the document in error: the search goes on to
    // the next one the grid shows.
    db::Cursor &d = DM->tbPlaMov;
    // Each hidden document becomes the starting point for the next search. With errors in
    // documents 4, 7 and 9 and a view that hides 4 and 7, going forward from 4 tries all three and
    // stops on 9. The loop ends with false when the search has no more to give.
    for (std::optional<PosicaoDocumento> em = documento; em; em = ::IrParaErro(Firma(), *em, seguinte))
        if (d.findKey({em->MovMes, em->MovNint}))
            return true;
    return false;
}
