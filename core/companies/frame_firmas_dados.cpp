// The companies frame's data tab: the company's and the year's records,
// the period locks and the counts of the year's journal.
#include "core/companies/frame_firmas.h"
#include "core/companies/manutencao_firma.h"
#include "core/companies/periodos_firma.h"
#include "core/database/tdm.h"
#include "core/dialogs/caixa_paises.h"
#include "core/dialogs/form_a_calcular.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QVBoxLayout>

namespace
{

struct CampoFirma {
    QLineEdit *TFrameFirmas::*edit;
    const char *nome;
    const char *campo;
    const char *rotulo;
    int largura;
};

const CampoFirma kCampos[] = {
    {&TFrameFirmas::EditNome, "EditNome", "FirNome", "Nome", 50},
    {&TFrameFirmas::EditMorada, "EditMorada", "FirMorada", "Morada", 50},
    {&TFrameFirmas::EditLocal, "EditLocal", "FirLocal", "Local", 50},
    {&TFrameFirmas::EditContrib, "EditContrib", "FirContrib", "Contribuinte Nº", 15},
    {&TFrameFirmas::EditCodPostal, "EditCodPostal", "FirCodPostal", "Código Postal", 8},
    {&TFrameFirmas::EditCRCde, "EditCRCde", "FirCrcLoc", "Local do C. R. C.", 30},
    {&TFrameFirmas::EditCRCnum, "EditCRCnum", "FirCrcNum", "C. R. C. Número", 10},
    {nullptr, "EditPais", "FirPais", "País", 2}, // chosen from the countries table
    {&TFrameFirmas::EditContacto, "EditContacto", "FirContacto", "Contacto", 30},
    {&TFrameFirmas::EditTel, "EditTel", "FirTelefone", "Telefone", 20},
    {&TFrameFirmas::EditMovel, "EditMovel", "FirTelemovel", "Telemóvel", 20},
};

// The tax number is a whole number: an empty field stores none.
QVariant valorContribuinte(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

} // namespace

QWidget *TFrameFirmas::CriarAbaDados()
{
    auto *aba = new QWidget;
    auto *exterior = new QVBoxLayout(aba);
    auto *layout = new QHBoxLayout;
    exterior->addLayout(layout, 1);
    exterior->addLayout(CriarBotoesAba(aba, 2));

    auto *painelDados = new QGroupBox(QStringLiteral("Dados da Firma"), aba);
    auto *grelha = new QGridLayout(painelDados);
    int linha = 0;
    for (const CampoFirma &c : kCampos) {
        if (!c.edit) {
            EditPais = new CaixaPaises(painelDados);
            EditPais->setObjectName(QLatin1String(c.nome));
            grelha->addWidget(new QLabel(QString::fromUtf8(c.rotulo), painelDados), linha, 0);
            grelha->addWidget(EditPais, linha++, 1);
            connect(EditPais, &QComboBox::activated, this,
                    [this] { AoEditarCampo(QStringLiteral("FirPais"), EditPais->Sigla(), false); });
            continue;
        }
        auto *edit = new QLineEdit(painelDados);
        edit->setObjectName(QLatin1String(c.nome));
        edit->setMaxLength(c.largura);
        this->*c.edit = edit;
        grelha->addWidget(new QLabel(QString::fromUtf8(c.rotulo), painelDados), linha, 0);
        grelha->addWidget(edit, linha++, 1);
        const QString campo = QLatin1String(c.campo);
        connect(edit, &QLineEdit::textEdited, this, [this, campo](const QString &texto) {
            AoEditarCampo(campo, campo == QLatin1String("FirContrib") ? valorContribuinte(texto) : QVariant(texto),
                          false);
        });
    }
    EditContrib->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,15}")), this));
    auto *observacoes = new QGroupBox(QStringLiteral("Observação"), aba);
    auto *obs = new QGridLayout(observacoes);
    EditMemoFirma = new QPlainTextEdit(observacoes);
    EditMemoFirma->setObjectName(QStringLiteral("EditMemoFirma"));
    EditMemoAno = new QPlainTextEdit(observacoes);
    EditMemoAno->setObjectName(QStringLiteral("EditMemoAno"));
    LabelMemoAno = new QLabel(QStringLiteral("Ano de"), observacoes);
    obs->addWidget(new QLabel(QStringLiteral("Geral"), observacoes), 0, 0);
    obs->addWidget(EditMemoFirma, 1, 0);
    obs->addWidget(LabelMemoAno, 0, 1);
    obs->addWidget(EditMemoAno, 1, 1);
    connect(EditMemoFirma, &QPlainTextEdit::textChanged, this,
            [this] { AoEditarCampo(QStringLiteral("FirComent"), EditMemoFirma->toPlainText(), false); });
    connect(EditMemoAno, &QPlainTextEdit::textChanged, this,
            [this] { AoEditarCampo(QStringLiteral("FComent"), EditMemoAno->toPlainText(), true); });
    grelha->addWidget(observacoes, linha++, 0, 1, 2);

    btnGravarDados = new QPushButton(QStringLiteral("&Gravar dados"), painelDados);
    btnGravarDados->setObjectName(QStringLiteral("btnGravarDados"));
    btnCancelarDados = new QPushButton(QStringLiteral("Cancelar"), painelDados);
    btnCancelarDados->setObjectName(QStringLiteral("btnCancelarDados"));
    btnCancelarDados->setToolTip(QStringLiteral("Cancelar alterações"));
    btnGravarDados->setEnabled(false);
    btnCancelarDados->setEnabled(false);
    connect(btnGravarDados, &QPushButton::clicked, this, [this] { GravarDados(1); });
    connect(btnCancelarDados, &QPushButton::clicked, this, [this] { GravarDados(2); });
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnGravarDados);
    botoes->addWidget(btnCancelarDados);
    grelha->addLayout(botoes, linha, 0, 1, 2);
    layout->addWidget(painelDados, 3);

    auto *painelMeses = new QGroupBox(QStringLiteral("Meses Bloqueados e Status"), aba);
    auto *meses = new QGridLayout(painelMeses);
    DBCheckBoxBloquearAno = new QCheckBox(QStringLiteral("Bloquear o Ano"), painelMeses);
    DBCheckBoxBloquearAno->setObjectName(QStringLiteral("DBCheckBoxBloquearAno"));
    meses->addWidget(DBCheckBoxBloquearAno, 0, 0, 1, 2);
    connect(DBCheckBoxBloquearAno, &QCheckBox::clicked, this,
            [this](bool marcado) { AoEditarCampo(QStringLiteral("FBLANO"), marcado, true); });
    static const char *const nomes[] = {"DBCheckBoxBloquearAbe", "DBCheckBoxBloquearJan", "DBCheckBoxBloquearFev",
                                        "DBCheckBoxBloquearMar", "DBCheckBoxBloquearAbr", "DBCheckBoxBloquearMai",
                                        "DBCheckBoxBloquearJun", "DBCheckBoxBloquearJul", "DBCheckBoxBloquearAgo",
                                        "DBCheckBoxBloquearSet", "DBCheckBoxBloquearOut", "DBCheckBoxBloquearNov",
                                        "DBCheckBoxBloquearDez", "DBCheckBoxBloquearReg", "DBCheckBoxBloquearEnc"};
    for (int p = 0; p < PeriodosDoAno; ++p) {
        auto *caixa = new QCheckBox(NomesMeses().at(p), painelMeses);
        caixa->setObjectName(QLatin1String(nomes[p]));
        DBCheckBoxBloquear[std::size_t(p)] = caixa;
        meses->addWidget(caixa, 1 + p % 8, p / 8);
        const QString campo = CampoBloqueio(p);
        connect(caixa, &QCheckBox::clicked, this, [this, campo](bool marcado) { AoEditarCampo(campo, marcado, true); });
    }
    SpTBXButton12 = new QPushButton(QStringLiteral("Status Movimentos"), painelMeses);
    SpTBXButton12->setObjectName(QStringLiteral("SpTBXButton12"));
    SpTBXButton12->setToolTip(QStringLiteral("Total de linhas de movimentos"));
    SpTBXButton13 = new QPushButton(QStringLiteral("Status Documentos"), painelMeses);
    SpTBXButton13->setObjectName(QStringLiteral("SpTBXButton13"));
    SpTBXButton13->setToolTip(QStringLiteral("Total de documentos únicos"));
    btnInicioAnoFiscal = new QPushButton(QStringLiteral("Inicio do Ano Fiscal"), painelMeses);
    btnInicioAnoFiscal->setEnabled(false);
    connect(SpTBXButton12, &QPushButton::clicked, this, [this] { Executar(21); });
    connect(SpTBXButton13, &QPushButton::clicked, this, [this] { Executar(22); });
    meses->addWidget(SpTBXButton12, 9, 0);
    meses->addWidget(SpTBXButton13, 9, 1);
    meses->addWidget(btnInicioAnoFiscal, 10, 0, 1, 2);
    DBGridEhStatusMov = new QTableWidget(0, 2, painelMeses);
    DBGridEhStatusMov->setObjectName(QStringLiteral("DBGridEhStatusMov"));
    DBGridEhStatusMov->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEhStatusMov->verticalHeader()->hide();
    LabelTotalStatus = new QLabel(painelMeses);
    LabelTotalStatus->setAlignment(Qt::AlignRight);
    meses->addWidget(DBGridEhStatusMov, 11, 0, 1, 2);
    meses->addWidget(LabelTotalStatus, 12, 0, 1, 2);
    MostrarContagem(m_colunaContagem, {});
    layout->addWidget(painelMeses, 2);
    return aba;
}

void TFrameFirmas::AplicarBloqueiosSupervisor(bool supervisor)
{
    DBCheckBoxBloquearAno->setEnabled(supervisor);
    for (QCheckBox *c : DBCheckBoxBloquear)
        c->setEnabled(supervisor);
}

void TFrameFirmas::CarregarDados()
{
    if (!DM)
        return;
    m_aCarregar = true;
    const db::Cursor &firmas = DM->tbFirmas;
    const db::Cursor &anos = DM->tbFirCtr;
    const bool temFirma = firmas.isOpen() && !firmas.isEmpty();
    const bool temAno = anos.isOpen() && !anos.isEmpty();
    for (const CampoFirma &c : kCampos) {
        const QString campo = QLatin1String(c.campo);
        const QString valor = temFirma && !firmas.isNull(campo) ? firmas.asString(campo) : QString();
        if (c.edit)
            (this->*c.edit)->setText(valor);
        else
            EditPais->Carregar(valor);
    }
    EditMemoFirma->setPlainText(temFirma ? firmas.asString(QStringLiteral("FirComent")) : QString());
    EditMemoAno->setPlainText(temAno ? anos.asString(QStringLiteral("FComent")) : QString());
    const BloqueiosAno b = LerBloqueios(anos);
    DBCheckBoxBloquearAno->setChecked(b.ano);
    for (int p = 0; p < PeriodosDoAno; ++p)
        DBCheckBoxBloquear[std::size_t(p)]->setChecked(b.periodos[std::size_t(p)]);
    AplicarBloqueiosSupervisor(ID && ID->Supervisor);
    MostrarCabecalho();
    m_aCarregar = false;
}

void TFrameFirmas::AoEditarCampo(const QString &campo, const QVariant &valor, bool doAno)
{
    if (m_aCarregar || !DM)
        return;
    db::Cursor &cursor = doAno ? DM->tbFirCtr : DM->tbFirmas;
    if (!cursor.isOpen() || cursor.isEmpty())
        return;
    try {
        if (cursor.state() == db::CursorState::Browse)
            cursor.edit();
        cursor.setValue(campo, valor);
    } catch (const db::Error &e) {
        DM->TableEditError(e, doAno ? QStringLiteral("tbFirCtr") : QStringLiteral("tbFirmas"));
        CarregarDados();
        return;
    }
    ChangedRecord();
}

void TFrameFirmas::ChangedRecord()
{
    if (!m_alteracoesPendentes)
        ActualizarBotoesDados();
}

void TFrameFirmas::ActualizarBotoesDados()
{
    const bool emBrowse =
        !DM || (DM->tbFirmas.state() == db::CursorState::Browse && DM->tbFirCtr.state() == db::CursorState::Browse);
    m_alteracoesPendentes = !emBrowse;
    btnGravarDados->setEnabled(!emBrowse);
    btnCancelarDados->setEnabled(!emBrowse);
}

void TFrameFirmas::GravarDados(int tag)
{
    if (!DM)
        return;
    for (auto [cursor, nome] : {std::pair<db::Cursor *, const char *>{&DM->tbFirmas, "tbFirmas"},
                                std::pair<db::Cursor *, const char *>{&DM->tbFirCtr, "tbFirCtr"}}) {
        if (cursor->state() == db::CursorState::Browse)
            continue;
        if (tag != 1) {
            cursor->cancel();
            continue;
        }
        try {
            cursor->post();
        } catch (const db::Error &e) {
            // The shared handler tells the user; the edit stays pending.
            DM->TablePostError(e, QLatin1String(nome));
            return;
        }
    }
    CarregarDados();
    m_alteracoesPendentes = false;
    btnGravarDados->setEnabled(false);
    btnCancelarDados->setEnabled(false);
}

void TFrameFirmas::DBNavigatorClick(bool seguinte, bool anos)
{
    if (!DM)
        return;
    GravarDados(1);
    db::Cursor &cursor = anos ? DM->tbFirCtr : DM->tbFirmas;
    if (seguinte)
        cursor.next();
    else
        cursor.prior();
    CarregarDados();
    m_alteracoesPendentes = false;
    btnGravarDados->setEnabled(false);
    btnCancelarDados->setEnabled(false);
}

void TFrameFirmas::Executar(int tag)
{
    if (AbrirFirma(0) != 1 || !DM)
        return;
    ContagemPeriodos linhas;
    {
        EsperaACalcular espera;
        try {
            db::ControlsDisabled parado(DM->tbPlaMov);
            db::Database &firma = DM->DatabaseFirma.database();
            linhas = tag == 21 ? ContarMovimentos(firma) : ContarDocumentos(firma);
        } catch (const db::Error &e) {
            Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
            return;
        }
    }
    m_colunaContagem = tag == 21 ? QStringLiteral("Movimentos") : QStringLiteral("Documentos");
    MostrarContagem(m_colunaContagem, linhas);
}

void TFrameFirmas::MostrarContagem(const QString &titulo, const QList<QPair<int, qint64>> &linhas)
{
    DBGridEhStatusMov->setHorizontalHeaderLabels({QStringLiteral("Mês"), titulo});
    DBGridEhStatusMov->setRowCount(int(linhas.size()));
    qint64 total = 0;
    for (int i = 0; i < linhas.size(); ++i) {
        auto *mes = new QTableWidgetItem(QString::number(linhas.at(i).first));
        mes->setTextAlignment(Qt::AlignCenter);
        auto *valor = new QTableWidgetItem(QString::number(linhas.at(i).second));
        valor->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBGridEhStatusMov->setItem(i, 0, mes);
        DBGridEhStatusMov->setItem(i, 1, valor);
        total += linhas.at(i).second;
    }
    LabelTotalStatus->setText(QString::number(total));
}
