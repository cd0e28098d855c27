#include "exchange/maintenance/form_manutencao.h"

#include "core/companies/periodos_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/dialogs/imprimir_notas.h"
#include "core/dialogs/linha_botoes.h"
#include "core/help/enderecos_fabricante.h"
#include "core/helpers/file_check.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "exchange/maintenance/documentos_manutencao.h"
#include "platform/ui/interaction.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

QSpinBox *CampoManutencao(QWidget *dono, const char *nome, int maximo)
{
    auto *s = new QSpinBox(dono);
    s->setObjectName(QLatin1String(nome));
    s->setRange(0, maximo);
    return s;
}

TFormManutencao::TFormManutencao(const QString &cabecalho, QWidget *parent) : QDialog(parent), m_cabecalho(cabecalho)
{
    setWindowTitle(QStringLiteral("Manutenção de ficheiros"));
    LabelCabecalho = new QLabel(cabecalho, this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    QFont negrito = LabelCabecalho->font();
    negrito.setBold(true);
    LabelCabecalho->setFont(negrito);

    m_corpo = new QVBoxLayout;
    CheckBoxConfirmar = new QCheckBox(QStringLiteral("&Marque esta caixa para confirmar a operação"), this);
    CheckBoxConfirmar->setObjectName(QStringLiteral("CheckBoxConfirmar"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    AdvMemo1 = new QPlainTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    AdvMemo1->setMinimumWidth(AdvMemo1->fontMetrics().horizontalAdvance(QString(60, QLatin1Char('_'))));

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Executar"), QStringLiteral("&Cancelar"), BotaoAjuda::Interrogacao,
                         {{"btnImprimirNotas", QStringLiteral("Imprimir &Notas")}});
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnImprimirNotas = botoes.extras.at(0);
    btnAjuda = botoes.ajuda;

    auto *esquerda = new QVBoxLayout;
    esquerda->addLayout(m_corpo);
    esquerda->addStretch();
    esquerda->addWidget(CheckBoxConfirmar);
    auto *notas = new QVBoxLayout;
    notas->addWidget(new QLabel(QStringLiteral("Notas"), this));
    notas->addWidget(AdvMemo1, 1);
    auto *colunas = new QHBoxLayout;
    colunas->addLayout(esquerda);
    colunas->addLayout(notas, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(LabelCabecalho);
    layout->addLayout(colunas, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(botoes.linha);

    connect(CheckBoxConfirmar, &QCheckBox::clicked, this, &TFormManutencao::CheckBoxConfirmarClick);
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &TFormManutencao::reject);
    connect(btnImprimirNotas, &QPushButton::clicked, this, &TFormManutencao::btnImprimirNotasClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormManutencao::btnAjudaClick);
}

void TFormManutencao::CamposIntervalo(QSpinBox *&mes, QSpinBox *&inicial, QSpinBox *&final)
{
    mes = CampoManutencao(this, "SpinEditMes", 14);
    inicial = CampoManutencao(this, "SpinEditNumIni", int(kMaximoNumeroInterno));
    final = CampoManutencao(this, "SpinEditNumFim", int(kMaximoNumeroInterno));
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Mês"), mes);
    campos->addRow(QStringLiteral("Número Interno inicial"), inicial);
    campos->addRow(QStringLiteral("Número Interno final"), final);
    m_corpo->addLayout(campos);
}

int TFormManutencao::Mostrar()
{
    FormShow();
    const int resultado = ui::interaction().showModal(*this);
    // The file was taken from the other users for this dialog only.
    if (DM && DM->DatabaseFirma.Exclusive()) {
        DM->DatabaseFirma.Disconnect();
        OpenFirmaTables(false);
    }
    return resultado;
}

void TFormManutencao::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, false, 0);
    btnSair->setText(QStringLiteral("&Cancelar"));
    btnSair->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    btnSair->setEnabled(true);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(true);
    CheckBoxConfirmar->setChecked(false);
    ProgressBar1->setValue(0);
    AdvMemo1->clear();
    QCoreApplication::processEvents();
}

void TFormManutencao::CheckBoxConfirmarClick()
{
    btnGravar->setEnabled(CheckBoxConfirmar->isChecked());
}

void TFormManutencao::btnImprimirNotasClick()
{
    ImprimirNotas(*AdvMemo1, m_cabecalho, m_cabecalho, this);
    btnSair->setFocus();
}

void TFormManutencao::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Firmas_Manutencao"), this);
}

bool TFormManutencao::btnGravarClick()
{
    if (!DM || m_aExecutar || !CheckBoxConfirmar->isChecked())
        return false;
    ProgressBar1->setValue(0);
    AdvMemo1->clear();
    ui::WidgetProgress notas(nullptr, AdvMemo1);
    ui::WidgetProgress barra(ProgressBar1);
    const BloqueiosAno bloqueios = DM->tbFirCtr.isOpen() ? LerBloqueios(DM->tbFirCtr) : BloqueiosAno{};
    m_aExecutar = true;
    const auto ocupado = [this](bool sim) {
        btnSair->setEnabled(!sim);
        btnGravar->setEnabled(!sim);
        CheckBoxConfirmar->setEnabled(!sim);
    };
    bool feito = false;
    try {
        ocupado(true);
        feito = Executar(bloqueios, notas, barra);
    } catch (const db::Error &e) {
        notas.note(QString());
        notas.note(QStringLiteral("*** Erro: ") + e.message());
        notas.note(QStringLiteral("A operação foi cancelada e nada foi alterado."));
        SomErro();
    }
    m_aExecutar = false;
    if (!feito) {
        // Refused or failed: the values may be corrected and run again.
        ocupado(false);
        return false;
    }
    SomOk();
    btnSair->setText(QStringLiteral("&Sair"));
    btnSair->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    btnSair->setEnabled(true);
    btnSair->setFocus();
    return true;
}

void TFormManutencao::reject()
{
    if (!m_aExecutar)
        QDialog::reject();
}
