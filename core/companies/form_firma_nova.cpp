/*
 * Runs the dialog that opens a new company or a further year of an existing one. Leaving the
 * number field and then the year field triggers their checks through the event filter, and an
 * accepted field is disabled. Accepting the year puts the DM->tbFirmas cursor into edit or insert;
 * what the user types then goes straight into that row, while the chart choices wait in their
 * widgets until btnGravarClick gathers them for GravarFirmaNova. Closing the dialog does not
 * cancel the cursor, so the caller has to do that.
 */
#include "core/companies/form_firma_nova.h"

#include "core/database/tdm.h"
#include "core/dialogs/caixa_paises.h"
#include "core/dialogs/resultado_modal.h"
#include "core/dialogs/trabalho_a_processar.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/tecla_ajuda.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

TFormFirmaNova *FormFirmaNova = nullptr;

namespace
{

// Turns the typed tax number into an integer for the field. Empty or non-numeric text gives a null
// value instead of 0, so a cleared box stores no number. The 15 digits the box accepts fit in a
// qlonglong.
QVariant valorContribuinte(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

TFormFirmaNova::TFormFirmaNova(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFirmaNova"));
    DefinirTopicoAjuda(this, QStringLiteral("Firmas_Seleccao"));
    setWindowTitle(QStringLiteral("Gestão de Firmas"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *cabecalho = new QLabel(QStringLiteral("Abertura de nova Firma"), this);
    cabecalho->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    layout->addWidget(cabecalho);

    auto *dados = new QGroupBox(QStringLiteral("Dados da nova Firma"), this);
    auto *formDados = new QFormLayout(dados);
    EditFirmaNum = new QSpinBox(dados);
    EditFirmaNum->setObjectName(QStringLiteral("EditFirmaNum"));
    EditFirmaNum->setRange(0, 999);
    EditFirmaAno = new QSpinBox(dados);
    EditFirmaAno->setObjectName(QStringLiteral("EditFirmaAno"));
    EditFirmaAno->setRange(1980, 2100);
    formDados->addRow(QStringLiteral("Firma Nº"), EditFirmaNum);
    formDados->addRow(QStringLiteral("Ano inicial"), EditFirmaAno);
    EditFirmaNum->installEventFilter(this);
    EditFirmaAno->installEventFilter(this);

    NxPanelDetalhes = new QWidget(dados);
    NxPanelDetalhes->setObjectName(QStringLiteral("NxPanelDetalhes"));
    // Two fields a row, in the order they are typed, so that the dialog
    // fits a small screen; captioned as the company's data tab names them.
    auto *grelhaDetalhes = new QGridLayout(NxPanelDetalhes);
    grelhaDetalhes->setContentsMargins(0, 0, 0, 0);
    int posicao = 0;
    // Places a caption and its widget by a running slot count, two slots to a row. Slot 7 gives
    // row 3 and column 2, with the widget in column 3. A wide widget must begin a row, so an odd
    // slot is skipped first; it spans three columns and uses up both slots.
    const auto colocar = [this, grelhaDetalhes, &posicao](const QString &rotulo, QWidget *w, bool largo = false) {
        if (largo && posicao % 2)
            ++posicao;
        const int linha = posicao / 2;
        const int coluna = (posicao % 2) * 2;
        grelhaDetalhes->addWidget(new QLabel(rotulo, NxPanelDetalhes), linha, coluna);
        grelhaDetalhes->addWidget(w, linha, coluna + 1, 1, largo ? 3 : 1);
        posicao += largo ? 2 : 1;
    };
    // Creates one text field, places it, and ties it to its database field. The list in m_campos
    // lets FormShow clear the fields and EditFirmaAnoExit fill them without naming them one by
    // one.
    const auto campo = [this, &colocar](QLineEdit *&edit, const char *nome, const QString &rotulo, const char *f,
                                        int largura) {
        edit = new QLineEdit(NxPanelDetalhes);
        edit->setObjectName(QLatin1String(nome));
        edit->setMaxLength(largura);
        // Wide enough to read what is typed (a nine-digit tax number, a
        // phone number) as it is typed.
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QString(std::min(largura, 16), QLatin1Char('0'))) +
                              2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 8);
        // The fields 50 characters long take a whole row; the shorter ones share a row in pairs.
        colocar(rotulo, edit, largura == 50);
        const QString nomeCampo = QLatin1String(f);
        m_campos.append({edit, nomeCampo});
        // textEdited fires for the user's typing but not for setText or clear, so resetting the
        // dialog or showing a stored company writes nothing into the cursor.
        connect(edit, &QLineEdit::textEdited, this, [this, nomeCampo](const QString &texto) {
            DefinirCampo(nomeCampo,
                         nomeCampo == QLatin1String("FirContrib") ? valorContribuinte(texto) : QVariant(texto));
        });
    };
    campo(EditNome, "EditNome", QStringLiteral("Nome"), "FirNome", 50);
    campo(EditMorada, "EditMorada", QStringLiteral("Morada"), "FirMorada", 50);
    campo(EditLocal, "EditLocal", QStringLiteral("Local"), "FirLocal", 50);
    campo(EditContrib, "EditContrib", QStringLiteral("Contribuinte Nº"), "FirContrib", 15);
    campo(EditCRCde, "EditCRCde", QStringLiteral("Local do C. R. C."), "FirCrcLoc", 30);
    campo(EditCRCnum, "EditCRCnum", QStringLiteral("C. R. C. Número"), "FirCrcNum", 10);
    campo(EditCodPostal, "EditCodPostal", QStringLiteral("Código Postal"), "FirCodPostal", 8);
    campo(EditContacto, "EditContacto", QStringLiteral("Contacto"), "FirContacto", 30);
    campo(EditTel, "EditTel", QStringLiteral("Telefone"), "FirTelefone", 20);
    campo(EditMovel, "EditMovel", QStringLiteral("Telemóvel"), "FirTelemovel", 20);
    EditPais = new CaixaPaises(NxPanelDetalhes);
    EditPais->setObjectName(QStringLiteral("EditPais"));
    colocar(QStringLiteral("País"), EditPais);
    // activated comes from a choice made by the user, so loading a country from code does not
    // write the field.
    connect(EditPais, &QComboBox::activated, this,
            [this] { DefinirCampo(QStringLiteral("FirPais"), EditPais->Sigla()); });
    // Set after campo has created the box. The pattern allows an empty box and up to 15 digits,
    // matching its maximum length.
    EditContrib->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,15}")), this));
    EditMemoAno = new QPlainTextEdit(NxPanelDetalhes);
    EditMemoAno->setObjectName(QStringLiteral("EditMemoAno"));
    EditMemoAno->setMaximumHeight(EditMemoAno->fontMetrics().lineSpacing() * 4 + 12);
    colocar(QStringLiteral("Observação"), EditMemoAno, true);
    formDados->addRow(NxPanelDetalhes);
    layout->addWidget(dados);

    auto *plano = new QGroupBox(QStringLiteral("Plano de Contas da nova Firma"), this);
    auto *formPlano = new QFormLayout(plano);
    ComboBoxPais = new QComboBox(plano);
    ComboBoxPais->setObjectName(QStringLiteral("ComboBoxPais"));
    ComboBoxPais->addItems({QStringLiteral("Portugal"), QStringLiteral("Angola"), QStringLiteral("Moçambique")});
    formPlano->addRow(QStringLiteral("Plano de contas base de"), ComboBoxPais);
    RadioGroupPlano = new TRadioGroup(QString(),
                                      {QStringLiteral("Plano de Contas normal"),
                                       QStringLiteral("Plano de Contas vazio (só contas de razão)"),
                                       QStringLiteral("Plano de Contas igual ao da Firma Número")},
                                      0, plano);
    RadioGroupPlano->setObjectName(QStringLiteral("RadioGroupPlano"));
    RadioGroupPlano->SetItemIndex(0);
    formPlano->addRow(RadioGroupPlano);
    EditCopiaFirma = new QSpinBox(plano);
    EditCopiaFirma->setObjectName(QStringLiteral("EditCopiaFirma"));
    EditCopiaFirma->setRange(1, 999);
    EditCopiaFirma->setValue(999);
    EditCopiaAno = new QSpinBox(plano);
    EditCopiaAno->setObjectName(QStringLiteral("EditCopiaAno"));
    EditCopiaAno->setRange(1980, 2100);
    EditCopiaAno->setValue(2010);
    auto *copia = new QHBoxLayout;
    copia->addWidget(EditCopiaFirma);
    copia->addWidget(new QLabel(QStringLiteral("Ano"), plano));
    copia->addWidget(EditCopiaAno);
    formPlano->addRow(copia);
    connect(RadioGroupPlano, &TRadioGroup::itemSeleccionado, this,
            [this](int, int indice) { RadioGroupPlanoChanging(indice); });
    // Item 0 was selected before the signal was connected, so the copy fields are put in their
    // disabled state by hand.
    RadioGroupPlanoChanging(0);
    layout->addWidget(plano);

    btnGravar = new QPushButton(QStringLiteral("&Gravar"), this);
    btnGravar->setObjectName(QStringLiteral("btnGravar"));
    btnSair = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    btnAjuda->setObjectName(QStringLiteral("btnAjuda"));
    btnSair->installEventFilter(this);
    btnGravar->setAutoDefault(false);
    btnSair->setAutoDefault(false);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, [this] { Terminar(ui::ModalResult::No); });
    connect(btnAjuda, &QPushButton::clicked, this, [this] { btnAjudaClick(); });
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnAjuda);
    botoes->addStretch();
    botoes->addWidget(btnGravar);
    botoes->addWidget(btnSair);
    layout->addLayout(botoes);

    m_instancia.Tomar(FormFirmaNova, this);
}

ui::ModalResult TFormFirmaNova::Mostrar()
{
    FormShow();
    m_terminado = false;
    return ResultadoModal(ui::interaction().showModal(*this));
}

// Returns the dialog to its first step, so that one instance can be shown again: number and year
// open, details hidden and emptied, saving disabled. The country goes back to index 1, Angola.
void TFormFirmaNova::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, false, 0);
    m_ratoSobreSair = false;
    m_terminado = false;
    for (QSpinBox *s : {EditFirmaNum, EditFirmaAno}) {
        s->setEnabled(true);
        s->setFocusPolicy(Qt::StrongFocus);
    }
    EditFirmaAno->setValue(QDate::currentDate().year());
    for (const auto &[edit, campo] : m_campos)
        edit->clear();
    EditPais->Carregar(QString());
    EditMemoAno->clear();
    NxPanelDetalhes->setVisible(false);
    NxPanelDetalhes->setEnabled(true);
    // Saving stays off until EditFirmaAnoExit has the company row in edit or insert.
    btnGravar->setEnabled(false);
    ComboBoxPais->setCurrentIndex(1);
    EditFirmaNum->setFocus();
}

// Accepts or refuses the number when its field loses focus. Zero closes the dialog as a cancel. A
// number already in use needs a Yes, with No as the default button, because going on means adding
// a year to that company; after a No the focus returns to the field.
void TFormFirmaNova::EditFirmaNumExit()
{
    // With the mouse over the cancel button the check is skipped, so the user can leave without
    // being questioned. The other two conditions ignore focus changes while the dialog closes and
    // after the number was accepted.
    if (m_ratoSobreSair || m_terminado || !EditFirmaNum->isEnabled())
        return;
    const int numero = EditFirmaNum->value();
    if (numero == 0) {
        Terminar(ui::ModalResult::No);
        return;
    }
    // locate also moves the cursor to the company found, which is why FirNome can be read for the
    // message.
    if (DM && DM->tbFirmas.isOpen() && DM->tbFirmas.locate({QStringLiteral("FirNumero")}, {numero})) {
        BeepErro();
        if (MensagemBotaoDefeito(TextoFirmaJaExiste(DM->tbFirmas.asString(QStringLiteral("FirNome"))),
                                 ui::MessageType::Warning, ui::Button::Yes | ui::Button::No, QString(),
                                 ui::Button::No) != ui::ModalResult::Yes) {
            EditFirmaNum->setFocus();
            return;
        }
    }
    // The number must be disabled before the year can be judged: EditFirmaAnoExit returns at once
    // while this field is enabled.
    EditFirmaNum->setEnabled(false);
    EditFirmaNum->setFocusPolicy(Qt::NoFocus);
    EditFirmaAno->setFocus();
}

// Accepts or refuses the year when its field loses focus, then prepares the company row. An
// existing company goes into edit with its details shown but locked; an unknown number starts an
// insert with the details open for typing.
void TFormFirmaNova::EditFirmaAnoExit()
{
    if (m_ratoSobreSair || m_terminado || !EditFirmaAno->isEnabled() || EditFirmaNum->isEnabled() || !DM)
        return;
    const int numero = EditFirmaNum->value();
    const int ano = EditFirmaAno->value();
    if (ano == 0) {
        EditFirmaNum->setEnabled(true);
        EditFirmaNum->setFocusPolicy(Qt::StrongFocus);
        EditFirmaNum->setFocus();
        BeepAviso();
        return;
    }
    // The spin box starts at 1980, so of the years it offers this refuses 1980 alone; 1981 is the
    // first one accepted.
    if (ano <= 1980) {
        EditFirmaAno->setFocus();
        BeepErro();
        return;
    }
    db::Cursor &firmas = DM->tbFirmas;
    // A successful locate leaves the cursor on the company, and both the message below and
    // firmas.edit() rely on that position.
    const bool existe = firmas.isOpen() && firmas.locate({QStringLiteral("FirNumero")}, {numero});
    if (existe && AnoAbertoExiste(DM->DatabaseComum.database(), numero, ano)) {
        Mensagem(TextoAnoJaAberto(firmas.asString(QStringLiteral("FirNome"))), ui::MessageType::Error, ui::Button::Ok);
        EditFirmaAno->setFocus();
        return;
    }
    NxPanelDetalhes->setVisible(true);
    // The dialog grows to show the company's fields whole, over the main window.
    adjustSize();
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, false, 0);
    try {
        if (existe) {
            NxPanelDetalhes->setEnabled(false);
            firmas.edit();
            // The company's data as stored, for the user to see whose year
            // this is; it is not changed here.
            for (const auto &[edit, campo] : m_campos)
                edit->setText(firmas.isNull(campo) ? QString() : firmas.asString(campo));
            EditPais->Carregar(firmas.asString(QStringLiteral("FirPais")));
            RadioGroupPlano->setFocus();
        } else {
            NxPanelDetalhes->setEnabled(true);
            if (!firmas.isOpen())
                firmas.open();
            firmas.insert();
            EditNome->setFocus();
        }
    } catch (const db::Error &e) {
        // After a database error the year stays enabled and saving stays off, so leaving the year
        // field again repeats the attempt.
        DM->TableEditError(e, QStringLiteral("tbFirmas"));
        return;
    }
    // Reached only when the cursor accepted the edit or insert; from here the year cannot change
    // under the prepared row.
    EditFirmaAno->setEnabled(false);
    EditFirmaAno->setFocusPolicy(Qt::NoFocus);
    btnGravar->setEnabled(true);
}

// The source company and year matter for item 2 alone, the copied chart, so they are disabled for
// the other choices.
void TFormFirmaNova::RadioGroupPlanoChanging(int novo)
{
    EditCopiaFirma->setEnabled(novo == 2);
    EditCopiaAno->setEnabled(novo == 2);
}

// Passes a typed value to the company row. In Browse state no row is being edited or inserted, so
// the value is dropped instead of being set.
void TFormFirmaNova::DefinirCampo(const QString &campo, const QVariant &valor)
{
    if (!DM || DM->tbFirmas.state() == db::CursorState::Browse)
        return;
    DM->tbFirmas.setValue(campo, valor);
}

// Collects the dialog's choices into a request, runs the save and acts on its outcome. A missing
// copy source leaves the dialog open with the focus on the source company, so another can be
// chosen; the other failures close it with No, and success closes it with Yes.
void TFormFirmaNova::btnGravarClick()
{
    if (!DM || !btnGravar->isEnabled())
        return;
    PedidoFirmaNova pedido;
    pedido.numero = EditFirmaNum->value();
    pedido.ano = EditFirmaAno->value();
    // The list positions are cast straight to the enums, so the order of the items must follow the
    // enum values: chart item 2 is CopiaDeFirma. An index of -1, meaning no selection, is raised
    // to 0.
    pedido.pais = PaisPlano(qBound(0, ComboBoxPais->currentIndex(), 2));
    pedido.conteudo = ConteudoPlano(qBound(0, RadioGroupPlano->ItemIndex(), 2));
    pedido.copiaFirma = EditCopiaFirma->value();
    pedido.copiaAno = EditCopiaAno->value();
    pedido.observacoes = EditMemoAno->toPlainText();

    ResultadoFirmaNova r;
    {
        // The inner block ends the progress objects before a message is shown. They get captions,
        // and are passed on to the save, only for the empty chart.
        const bool vazio = pedido.conteudo == ConteudoPlano::Vazio;
        ProgressoAProcessar progresso(
            vazio ? QStringLiteral("Preparação do novo Plano de Contas - Passo 1") : QString(), 100,
            vazio ? QStringLiteral("Preparação do novo Plano de Contas - Passo 2") : QString(), 100);
        TrabalhoAProcessar passo1(progresso, 1);
        TrabalhoAProcessar passo2(progresso, 2);
        DM->CompactarSilencioso = vazio;
        r = GravarFirmaNova(DM->DatabaseComum.database(), DM->tbFirmas, pedido, vazio ? &passo1 : nullptr,
                            vazio ? &passo2 : nullptr);
        DM->CompactarSilencioso = false;
    }
    using Estado = ResultadoFirmaNova::Estado;
    switch (r.estado) {
    case Estado::AnoJaExiste:
        Mensagem(QString::fromUtf8(kTextoFirmaAnoExiste), ui::MessageType::Error, ui::Button::Ok,
                 QString::fromUtf8(kCaptionErroAbertura));
        Terminar(ui::ModalResult::No);
        return;
    case Estado::OrigemEmFalta:
        // For this outcome r.erro is used as the path of the missing file, not as an error text.
        Mensagem(TextoOrigemEmFalta(QDir::toNativeSeparators(r.erro)), ui::MessageType::Error, ui::Button::Ok);
        EditCopiaFirma->setFocus();
        return;
    case Estado::Falhou:
        Mensagem(QStringLiteral("Não foi possível abrir a nova firma. Nada foi gravado.\r\n\r\nMensagem de "
                                "erro:\r\n\r\n") +
                     r.erro,
                 ui::MessageType::Error, ui::Button::Ok, QString::fromUtf8(kCaptionErroAbertura));
        Terminar(ui::ModalResult::No);
        return;
    case Estado::Gravada:
        break;
    }
    if (r.ficheiroAproveitado)
        Mensagem(TextoFicheiroAproveitado(), ui::MessageType::Warning, ui::Button::Ok);
    // Brings the list of years up to date, then stands the company list on the saved company, so
    // the caller sees it selected.
    DM->tbFirCtr.refresh();
    DM->tbFirmas.locate({QStringLiteral("FirNumero")}, {pedido.numero});
    Terminar(ui::ModalResult::Yes);
}

void TFormFirmaNova::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Firmas_Seleccao"), this);
}

// Closes the dialog with the given result. m_terminado is set before done(), because closing can
// move the focus, and the exit handlers must then not validate or ask.
void TFormFirmaNova::Terminar(ui::ModalResult resultado)
{
    m_terminado = true;
    done(CodigoModal(resultado));
}

// Escape and the window's close button arrive here, and so end with the same No as the cancel
// button.
void TFormFirmaNova::reject()
{
    Terminar(ui::ModalResult::No);
}

// Turns focus loss into the two exit checks and tracks the mouse over the cancel button. The
// pointer enters the button before it can click it, so the flag is already set when that click
// takes the focus from a field. The events are passed on, not consumed.
bool TFormFirmaNova::eventFilter(QObject *objecto, QEvent *evento)
{
    if (objecto == btnSair) {
        if (evento->type() == QEvent::Enter)
            btnSairMouseEnter();
        else if (evento->type() == QEvent::Leave)
            btnSairMouseLeave();
    } else if (evento->type() == QEvent::FocusOut) {
        if (objecto == EditFirmaNum)
            EditFirmaNumExit();
        else if (objecto == EditFirmaAno)
            EditFirmaAnoExit();
    }
    return QDialog::eventFilter(objecto, evento);
}
