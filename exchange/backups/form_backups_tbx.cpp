/*
 * Runs the modal dialog that copies the open company-year or the company list to an archive, and
 * restores either from one. The constructor builds both pages once; each showing goes through
 * Mostrar, which settles which pages are allowed and refills them. Selections on either page lead
 * to RadioChange, which recomputes m_caminhos, the path set that Copiar and Repor then pass to
 * FazerCopia and ReporCopia. Both operations validate first, then mark the dialog busy, close the
 * tables, do the work and reopen the tables. The progress callback pumps events, so the busy flag
 * has to hold the dialog open meanwhile.
 */
#include "exchange/backups/form_backups_tbx.h"

#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/dialogs/acesso_supervisor.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStorageInfo>
#include <QTabWidget>
#include <QVBoxLayout>

TfmBackupsTBX *fmBackupsTBX = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TfmBackupsTBX");
// The order matters: Escolha reads index 1 as the company list, and both pages build their first
// group from this list.
const QStringList kFicheiros = {QStringLiteral("Firma e Ano actual"), QStringLiteral("Lista de Firmas")};
// Positions in the destination and origin groups. They must follow the order of the captions given
// in the constructor; the manual position exists only in the restore group.
constexpr int kLocal = 0;
constexpr int kUnidade = 1;
constexpr int kManual = 2;

QPushButton *Botao(QWidget *dono, const char *nome, const QString &texto)
{
    auto *b = new QPushButton(texto, dono);
    b->setObjectName(QLatin1String(nome));
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter pressed
    // elsewhere in the dialog could then start a copy or a restore.
    b->setAutoDefault(false);
    return b;
}

QLabel *Rotulo(QWidget *dono, const char *nome)
{
    auto *l = new QLabel(dono);
    l->setObjectName(QLatin1String(nome));
    l->setFrameShape(QFrame::StyledPanel);
    l->setTextFormat(Qt::PlainText); // paths, whatever their folders are called
    return l;
}

} // namespace

TfmBackupsTBX::TfmBackupsTBX(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fmBackupsTBX"));
    setWindowTitle(QStringLiteral(" Cópias de Segurança"));

    NxGroupHeaderSegurancas = new QLabel(this);
    NxGroupHeaderSegurancas->setObjectName(QStringLiteral("NxGroupHeaderSegurancas"));
    // The page colour set in NxPageControl1Change goes into the Window role, which a plain label
    // paints only when it fills its own background.
    NxGroupHeaderSegurancas->setAutoFillBackground(true);
    NxPageControl1 = new QTabWidget(this);
    NxPageControl1->setObjectName(QStringLiteral("NxPageControl1"));

    TabSheetCopiar = new QWidget;
    TabSheetCopiar->setObjectName(QStringLiteral("TabSheetCopiar"));
    RadioGroupCopyWhat = new TRadioGroup(QStringLiteral(" Ficheiros a copiar "), kFicheiros, 0, TabSheetCopiar);
    RadioGroupCopyWhat->setObjectName(QStringLiteral("RadioGroupCopyWhat"));
    RadioGroupCopyTo = new TRadioGroup(
        QStringLiteral(" Destino da cópia "),
        {QStringLiteral("Copiar para o disco &Local"), QStringLiteral("Copiar para a &Unidade")}, 0, TabSheetCopiar);
    RadioGroupCopyTo->setObjectName(QStringLiteral("RadioGroupCopyTo"));
    ComboBoxCopiarDrive = new QComboBox(TabSheetCopiar);
    ComboBoxCopiarDrive->setObjectName(QStringLiteral("ComboBoxCopiarDrive"));
    LabelBakupCurFile = Rotulo(TabSheetCopiar, "LabelBakupCurFile");
    SpProgressBarBackup = new QProgressBar(TabSheetCopiar);
    SpProgressBarBackup->setObjectName(QStringLiteral("SpProgressBarBackup"));
    BtnBackup1 = Botao(TabSheetCopiar, "BtnBackup1", QStringLiteral("&Copiar"));
    BtnBackup2 = Botao(TabSheetCopiar, "BtnBackup2", QStringLiteral("&Sair"));
    {
        auto *l = new QVBoxLayout(TabSheetCopiar);
        auto *grupos = new QHBoxLayout;
        grupos->addWidget(RadioGroupCopyWhat);
        grupos->addWidget(RadioGroupCopyTo);
        l->addLayout(grupos);
        l->addWidget(ComboBoxCopiarDrive);
        l->addWidget(new QLabel(QStringLiteral(" Ficheiro de destino da copia "), TabSheetCopiar));
        l->addWidget(LabelBakupCurFile);
        l->addWidget(SpProgressBarBackup);
        auto *botoes = new QHBoxLayout;
        botoes->addStretch();
        botoes->addWidget(BtnBackup1);
        botoes->addWidget(BtnBackup2);
        l->addLayout(botoes);
    }

    TabSheetRepor = new QWidget;
    TabSheetRepor->setObjectName(QStringLiteral("TabSheetRepor"));
    RadioGroupRestoreWhat = new TRadioGroup(QStringLiteral(" Ficheiros a repor "), kFicheiros, 0, TabSheetRepor);
    RadioGroupRestoreWhat->setObjectName(QStringLiteral("RadioGroupRestoreWhat"));
    RadioGroupRestoreFrom =
        new TRadioGroup(QStringLiteral(" Origem da cópia "),
                        {QStringLiteral("Repor do disco &Local"), QStringLiteral("Repor da &Unidade"),
                         QStringLiteral("Escolher &Manualmente")},
                        0, TabSheetRepor);
    RadioGroupRestoreFrom->setObjectName(QStringLiteral("RadioGroupRestoreFrom"));
    ComboBoxReporDrive = new QComboBox(TabSheetRepor);
    ComboBoxReporDrive->setObjectName(QStringLiteral("ComboBoxReporDrive"));
    LabelRestoreCurFile = Rotulo(TabSheetRepor, "LabelRestoreCurFile");
    SpProgressBarRestore = new QProgressBar(TabSheetRepor);
    SpProgressBarRestore->setObjectName(QStringLiteral("SpProgressBarRestore"));
    BtnRestore1 = Botao(TabSheetRepor, "BtnRestore1", QStringLiteral("Rep&or"));
    BtnRestore2 = Botao(TabSheetRepor, "BtnRestore2", QStringLiteral("&Sair"));
    {
        auto *l = new QVBoxLayout(TabSheetRepor);
        auto *grupos = new QHBoxLayout;
        grupos->addWidget(RadioGroupRestoreWhat);
        grupos->addWidget(RadioGroupRestoreFrom);
        l->addLayout(grupos);
        l->addWidget(ComboBoxReporDrive);
        l->addWidget(new QLabel(QStringLiteral(" Nome do ficheiro a repor "), TabSheetRepor));
        l->addWidget(LabelRestoreCurFile);
        l->addWidget(SpProgressBarRestore);
        auto *botoes = new QHBoxLayout;
        botoes->addStretch();
        botoes->addWidget(BtnRestore1);
        botoes->addWidget(BtnRestore2);
        l->addLayout(botoes);
    }
    NxPageControl1->addTab(TabSheetCopiar, QStringLiteral("&Fazer cópias"));
    NxPageControl1->addTab(TabSheetRepor, QStringLiteral("&Repor cópias"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NxGroupHeaderSegurancas);
    layout->addWidget(NxPageControl1, 1);

    connect(NxPageControl1, &QTabWidget::currentChanged, this, [this] { NxPageControl1Change(); });
    // One handler serves all four groups and both drive boxes, since every path depends on the
    // whole selection and is cheaper to rebuild than to patch.
    for (TRadioGroup *g : {RadioGroupCopyWhat, RadioGroupCopyTo, RadioGroupRestoreWhat, RadioGroupRestoreFrom})
        connect(g, &TRadioGroup::itemSeleccionado, this, [this] { RadioChange(); });
    for (QComboBox *c : {ComboBoxCopiarDrive, ComboBoxReporDrive})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { RadioChange(); });
    connect(BtnBackup1, &QPushButton::clicked, this, [this] { Copiar(); });
    connect(BtnRestore1, &QPushButton::clicked, this, [this] { Repor(); });
    connect(BtnBackup2, &QPushButton::clicked, this, &TfmBackupsTBX::Sair);
    connect(BtnRestore2, &QPushButton::clicked, this, &TfmBackupsTBX::Sair);

    // Comes last, so that the widgets and connections Mostrar relies on exist before the callback
    // can be run.
    m_instancia.Tomar(fmBackupsTBX, this, kClasse, [this] { return Mostrar(); });
}

// Shows the dialog once and returns its result, or 0 when neither page is allowed. Without an open
// company-year only the restore page can remain, which still lets a database be put back when
// there is none to open.
int TfmBackupsTBX::Mostrar()
{
    // Copying needs the year open: the working context says which.
    if (!(DM && DM->DatabaseFirma.Connected() && Form1 && Form1->FirmaActual > 0))
        PodeCopiar = false;
    // Must follow the check above, because FormShow hides the tabs according to PodeCopiar and
    // PodeRepor.
    FormShow();
    int resultado = 0;
    if (PodeCopiar || PodeRepor)
        resultado = ui::interaction().showModal(*this);
    // Both permissions go back to true, so a restriction set before one showing does not carry
    // over to the next.
    PodeCopiar = true;
    PodeRepor = true;
    return resultado;
}

void TfmBackupsTBX::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    // With nothing allowed the user only hears three beeps; Mostrar tests the same two flags and
    // skips the modal loop.
    if (!PodeCopiar && !PodeRepor) {
        for (int i = 0; i < 3; ++i)
            BeepAviso();
        return;
    }
    setWindowTitle((ID ? ID->CodigoPrograma : QString()) + QStringLiteral(" - Seguranças"));
    // The company and year are fixed here for the whole showing. The paths, the reopening of the
    // tables and the backup stamp all use these members, not Form1 again.
    m_firma = Form1 ? Form1->FirmaActual : 0;
    m_ano = Form1 ? Form1->AnoActual : 0;
    PreencherUnidades(ComboBoxCopiarDrive);
    PreencherUnidades(ComboBoxReporDrive);
    // Starts from empty paths, because RadioChange carries the previous archive folder over for
    // the manual origin and would otherwise bring one from an earlier showing.
    m_caminhos = CaminhosCopia();
    NxPageControl1->setTabVisible(0, PodeCopiar);
    NxPageControl1->setTabVisible(1, PodeRepor);
    // The page reset is called by hand below, since QTabWidget emits no currentChanged when the
    // index stays the same. Blocking the signal keeps the reset from running twice when it does
    // change.
    const QSignalBlocker semSinal(NxPageControl1);
    NxPageControl1->setCurrentIndex(PodeCopiar ? 0 : 1);
    NxPageControl1Change();
}

// Lists the root paths of the mounted volumes that are ready and writable. Both pages share this
// filter, so a read-only volume is not listed for a restore either and is reached through the
// manual origin.
void TfmBackupsTBX::PreencherUnidades(QComboBox *caixa)
{
    // Clearing and filling change the current index, and each change would run RadioChange on a
    // half-filled list.
    const QSignalBlocker semSinal(caixa);
    caixa->clear();
    // The drives of the other system are the mounted volumes here.
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (v.isValid() && v.isReady() && !v.isReadOnly())
            caixa->addItem(v.rootPath(), v.rootPath());
    // A combo box selects the first item added to it when empty. Going back to -1 makes the user
    // pick a drive, which Copiar and Repor check for.
    caixa->setCurrentIndex(-1);
}

bool TfmBackupsTBX::NaPaginaCopiar() const
{
    return NxPageControl1->currentIndex() == 0;
}

// Puts the visible page in its starting state: labels and bars emptied, the first kind of file
// selected, no destination or origin chosen, and the focus on the button that leaves. The missing
// choice is deliberate, as Copiar and Repor refuse to run until one is made.
void TfmBackupsTBX::NxPageControl1Change()
{
    LabelBakupCurFile->clear();
    LabelRestoreCurFile->clear();
    SpProgressBarBackup->setValue(0);
    SpProgressBarRestore->setValue(0);
    QPalette cores = NxGroupHeaderSegurancas->palette();
    if (NaPaginaCopiar()) {
        NxGroupHeaderSegurancas->setText(QStringLiteral("Fazer cópias de segurança"));
        cores.setColor(QPalette::Window, QColor(0xA6, 0xCA, 0xF0));
        RadioGroupCopyTo->SetItemIndex(-1);
        RadioGroupCopyWhat->SetItemIndex(0);
        BtnBackup2->setFocus();
    } else {
        NxGroupHeaderSegurancas->setText(QStringLiteral("Repor cópias de segurança"));
        // 8421631: a light red.
        cores.setColor(QPalette::Window, QColor(0xFF, 0x80, 0x80));
        RadioGroupRestoreFrom->SetItemIndex(-1);
        RadioGroupRestoreWhat->SetItemIndex(0);
        BtnRestore2->setFocus();
    }
    NxGroupHeaderSegurancas->setPalette(cores);
    // Called explicitly so that m_caminhos, the labels and the drive box match the new page
    // whatever the groups signalled while being set.
    RadioChange();
}

// Any index other than 1, including -1 for no selection, gives the company-year. Copiar and Repor
// therefore test for a negative index before they rely on the answer.
FicheirosCopia TfmBackupsTBX::Escolha(TRadioGroup *grupo) const
{
    return grupo->ItemIndex() == 1 ? FicheirosCopia::ListaFirmas : FicheirosCopia::FirmaAno;
}

// Gives a null string when no drive is selected, which CaminhosDaCopia takes as no other drive.
QString TfmBackupsTBX::UnidadeEscolhida(QComboBox *caixa) const
{
    return caixa->currentIndex() >= 0 ? caixa->currentData().toString() : QString();
}

// Rebuilds m_caminhos from the selections of the visible page and shows the resulting file. Both
// pages share that one member, so it describes only the page in view.
void TfmBackupsTBX::RadioChange()
{
    const QString programa = ID ? ID->PastaPrograma : QDir::currentPath();
    const QDate data = ID ? ID->DataTrabalho.date() : QDate::currentDate();
    if (NaPaginaCopiar()) {
        const int destino = RadioGroupCopyTo->ItemIndex();
        ComboBoxCopiarDrive->setEnabled(destino == kUnidade);
        // With no destination yet there is nothing to show; m_caminhos keeps its earlier value,
        // and Copiar stops on the same condition before using it.
        if (destino < 0)
            return;
        m_caminhos = CaminhosDaCopia(programa, Escolha(RadioGroupCopyWhat), m_firma, m_ano, data,
                                     destino == kUnidade ? UnidadeEscolhida(ComboBoxCopiarDrive) : QString());
        // The drive option without a drive leaves paths computed as for the local disk, so they
        // are not shown. Copiar rejects this state too.
        if (destino == kUnidade && ComboBoxCopiarDrive->currentIndex() < 0)
            LabelBakupCurFile->clear();
        else
            LabelBakupCurFile->setText(QDir::toNativeSeparators(m_caminhos.ficheiroCopia()));
        return;
    }
    const int origem = RadioGroupRestoreFrom->ItemIndex();
    ComboBoxReporDrive->setEnabled(origem == kUnidade);
    const CaminhosCopia anteriores = m_caminhos;
    m_caminhos = CaminhosDaCopia(programa, Escolha(RadioGroupRestoreWhat), m_firma, m_ano, data,
                                 origem == kUnidade ? UnidadeEscolhida(ComboBoxReporDrive) : QString());
    // Only the folder survives a change of selection; the archive name is computed afresh, and
    // Repor replaces both once a file has been picked.
    if (origem == kManual && !anteriores.pastaCopia.isEmpty())
        m_caminhos.pastaCopia = anteriores.pastaCopia;
    // The copy page shows the archive to be written, while this one shows the database file that
    // the restore will replace.
    LabelRestoreCurFile->setText(QDir::toNativeSeparators(m_caminhos.ficheiroDados));
}

void TfmBackupsTBX::Avisar(const QString &texto, ui::MessageType tipo)
{
    ui::MessageRequest pedido;
    pedido.owner = this;
    pedido.caption = ID ? ID->CodigoPrograma : QString();
    pedido.text = texto;
    pedido.type = tipo;
    pedido.buttons = ui::Button::Ok;
    pedido.system = true;
    ui::interaction().message(pedido);
}

// Locks or frees the dialog around an operation. The page's two buttons and the other tab are
// disabled, and m_ocupado makes Sair and reject do nothing, because events are still handled while
// the work runs. Each call with true needs its counterpart with false, or the dialog cannot be
// left.
void TfmBackupsTBX::Ocupado(bool ocupado, bool copiar)
{
    m_ocupado = ocupado;
    (copiar ? BtnBackup1 : BtnRestore1)->setEnabled(!ocupado);
    (copiar ? BtnBackup2 : BtnRestore2)->setEnabled(!ocupado);
    NxPageControl1->setTabEnabled(copiar ? 1 : 0, !ocupado);
}

// The work runs in the interface thread, so the bar is repainted only because events are processed
// here. Returning true tells the copy or restore to go on; this callback never asks it to stop.
bool TfmBackupsTBX::ProgressoArquivo(QProgressBar *barra, int percentagem)
{
    barra->setValue(percentagem);
    QCoreApplication::processEvents();
    return true;
}

bool TfmBackupsTBX::Copiar()
{
    if (RadioGroupCopyTo->ItemIndex() < 0 || RadioGroupCopyWhat->ItemIndex() < 0 ||
        (RadioGroupCopyTo->ItemIndex() == kUnidade && ComboBoxCopiarDrive->currentIndex() < 0)) {
        Avisar(QStringLiteral("Por favor selecione o \"Destino da cópia\" e os \"Ficheiros a copiar\"."),
               ui::MessageType::Error);
        return false;
    }
    // Checked before anything is closed, so a missing source leaves the open tables untouched.
    if (!QFileInfo(m_caminhos.ficheiroDados).isFile()) {
        Avisar(QStringLiteral("Não foi possível encontrar o ficheiro:\r\n") +
                   QDir::toNativeSeparators(m_caminhos.ficheiroDados),
               ui::MessageType::Error);
        return false;
    }
    Ocupado(true, true);
    if (DM)
        CloseAllTables();
    ResultadoCopia r;
    // The error text is only kept here and shown later, once the tables are open again and the
    // buttons are back.
    QString erro;
    try {
        r = FazerCopia(m_caminhos, [this](int p) { return ProgressoArquivo(SpProgressBarBackup, p); });
    } catch (const ErroCopia &e) {
        erro = e.mensagem();
    }
    // The databases come back whatever happened to the archive.
    if (DM)
        OpenAllTables(m_firma);
    Ocupado(false, true);
    LabelBakupCurFile->clear();
    if (!erro.isEmpty()) {
        Avisar(QStringLiteral("Não foi possível fazer a cópia de segurança.\r\n\r\n") + erro, ui::MessageType::Error);
        return false;
    }
    if (!r.ligacoes.isEmpty())
        Avisar(TextoLigacoesRemovidas(r.ligacoes), ui::MessageType::Warning);
    // A missing dated copy is a warning, not a failure: the main archive is in place, so the run
    // still counts as complete and is stamped.
    if (!r.avisoAntigo.isEmpty())
        Avisar(r.avisoAntigo, ui::MessageType::Warning);
    Avisar(QStringLiteral("Copia de segurança completa."), ui::MessageType::Information);
    // Every copy, of the year or of the list, dates the open year's last backup.
    if (DM && DM->DatabaseComum.Connected()) {
        // A failed stamp is reported, but the dialog still closes with success because the archive
        // already exists. The stamp carries today's date, not the working date used for the paths.
        try {
            CarimbarCopia(DM->DatabaseComum.database(), m_firma, m_ano, QDate::currentDate());
            RefreshKeepPosition(DM->tbFirCtr);
        } catch (const db::Error &e) {
            Avisar(e.message(), ui::MessageType::Error);
        }
    }
    accept();
    return true;
}

// Nothing is closed or replaced until the supervisor check, the selection, the archive's existence
// and the confirmation have all passed. Returns true only after a completed restore.
bool TfmBackupsTBX::Repor()
{
    // A restore replaces what the whole office shares (and the common
    // file holds the access rights): a supervisor's option.
    if (!AcessoSupervisor())
        return false;
    const int origem = RadioGroupRestoreFrom->ItemIndex();
    if (origem < 0 || RadioGroupRestoreWhat->ItemIndex() < 0 ||
        (origem == kUnidade && ComboBoxReporDrive->currentIndex() < 0)) {
        Avisar(QStringLiteral("Por favor selecione a \"Origem da cópia\" e os \"Ficheiros a repor\"."),
               ui::MessageType::Error);
        return false;
    }
    const FicheirosCopia ficheiros = Escolha(RadioGroupRestoreWhat);
    const QString programa = ID ? ID->PastaPrograma : QDir::currentPath();
    if (origem == kManual) {
        ui::FileRequest pedido;
        pedido.kind = ui::FileRequest::Kind::Open;
        pedido.owner = this;
        pedido.caption = QStringLiteral("Seleccione a cópia a repor");
        // Padded to three digits to match the folder and file names: company 7 and year 2024 give
        // the folder Backups/007/Antigos and the first filter SNC_Firma007_2024-*.
        const QString numero = QStringLiteral("%1").arg(m_firma, 3, 10, QLatin1Char('0'));
        if (ficheiros == FicheirosCopia::ListaFirmas) {
            pedido.filter = QStringLiteral("Cópias do ficheiro de Firmas (SNC_DbFirmas-*);;Todos os Ficheiros (*)");
            pedido.directory = QDir(programa).filePath(QStringLiteral("Backups/000/Antigos"));
        } else {
            pedido.filter =
                QStringLiteral("Cópias desta Firma/Ano (SNC_Firma%1_%2-*);;Cópias desta Firma (SNC_Firma%1_*);;"
                               "Copias de todas as Firmas (SNC_Firma*);;Todos os Ficheiros (*)")
                    .arg(numero)
                    .arg(m_ano, 4, 10, QLatin1Char('0'));
            pedido.directory =
                QDir(programa).filePath(QStringLiteral("Backups/") + numero + QStringLiteral("/Antigos"));
            // A company without a folder of dated copies starts the chooser one level up, in the
            // common Backups folder.
            if (!QFileInfo(pedido.directory).isDir())
                pedido.directory = QDir(programa).filePath(QStringLiteral("Backups"));
        }
        const QString escolhido = ui::interaction().chooseFile(pedido);
        if (escolhido.isEmpty())
            return false;
        // Only the source changes; the target stays the file chosen on the page. An archive of
        // another company can be picked here, but ReporCopia requires its single entry to bear the
        // target's name.
        m_caminhos.pastaCopia = QFileInfo(escolhido).absolutePath();
        m_caminhos.nomeCopia = QFileInfo(escolhido).fileName();
    }
    const QString arquivo = m_caminhos.ficheiroCopia();
    if (!QFileInfo(arquivo).isFile()) {
        Avisar(QStringLiteral("O ficheiro ") +
                   QDir::toNativeSeparators(QFileInfo(arquivo).absoluteFilePath()).toUpper() +
                   QStringLiteral(" não foi encontrado"),
               ui::MessageType::Error);
        return false;
    }
    ui::MessageRequest pergunta;
    pergunta.owner = this;
    pergunta.caption = QStringLiteral("Reposição de Copias");
    pergunta.text =
        QStringLiteral("          ---------- ATENÇÃO ----------\r\n\r\nA reposição de copias irá substituir os "
                       "ficheiros \r\nexistentes pelos que se encontram na cópia de \r\nsegurança.\r\n\r\n"
                       "Confirma a operação ?");
    pergunta.type = ui::MessageType::Warning;
    pergunta.buttons = ui::Button::Yes | ui::Button::No;
    // No is the default, so a hasty Enter does not replace the data.
    pergunta.defaultButton = ui::Button::No;
    pergunta.system = true;
    if (ui::interaction().message(pergunta) == ui::ModalResult::No)
        return false;

    Ocupado(true, false);
    // ReporCopia refuses a database file that any program has open, this one included, so the
    // tables must be closed first.
    if (DM)
        CloseAllTables();
    QString erro;
    bool reposta = false;
    QStringList ligacoes;
    try {
        reposta = ReporCopia(
            arquivo, m_caminhos, ficheiros, QDateTime::currentDateTime(),
            [this](int p) { return ProgressoArquivo(SpProgressBarRestore, p); }, &ligacoes);
    } catch (const ErroCopia &e) {
        erro = e.mensagem();
    }
    Ocupado(false, false);
    LabelRestoreCurFile->clear();
    // Reopens whichever file is now in place: the restored one after success, the former one after
    // a failure or a stop. It comes before the messages and the early returns, so none of them
    // leaves the tables closed.
    if (DM)
        OpenAllTables(m_firma);
    // Shown even when the restore failed, since links may have been removed before the error
    // arose.
    if (!ligacoes.isEmpty())
        Avisar(TextoLigacoesRemovidas(ligacoes), ui::MessageType::Warning);
    if (!erro.isEmpty()) {
        Avisar(
            QStringLiteral("Não foi possível repor a cópia de segurança. Os ficheiros ficaram como estavam.\r\n\r\n") +
                erro,
            ui::MessageType::Error);
        return false;
    }
    // False without an error means the restore was stopped, so neither a failure nor a completion
    // is announced.
    if (!reposta)
        return false;
    Avisar(QStringLiteral("Reposição de copias completa."), ui::MessageType::Information);
    accept();
    return true;
}

// Leaves through accept, as a finished copy or restore does, so the dialog's result does not tell
// these cases apart.
void TfmBackupsTBX::Sair()
{
    if (!m_ocupado)
        accept();
}

// Escape and the window's close button arrive here instead of at Sair, and must be held back in
// the same way while the tables are closed and a file is being written.
void TfmBackupsTBX::reject()
{
    if (!m_ocupado)
        QDialog::reject();
}
