#include "exchange/maintenance/form_manu_copiar_angola.h"

#include "core/charts/plano_nacional.h"
#include "core/database/program_paths.h"
#include "core/database/tdm.h"
#include "core/dialogs/linha_botoes.h"
#include "core/dialogs/oferta_tabelas_angola.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/maintenance/copiar_tabelas_angola.h"
#include "ledger/entry/dialogo_entrada.h"
#include "platform/db/error.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFormManuCopiarAngola *FormManuCopiarAngola = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormManuCopiarAngola");

QCheckBox *caixa(const char *nome, const QString &texto, QWidget *pai)
{
    auto *c = new QCheckBox(texto, pai);
    c->setObjectName(QLatin1String(nome));
    return c;
}

} // namespace

TFormManuCopiarAngola::TFormManuCopiarAngola(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormManuCopiarAngola"));
    setWindowTitle(QStringLiteral("Manutenção de ficheiros"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    LabelCabecalho = entrada::TituloDialogo(QStringLiteral("Copiar tabelas específicas de Angola"), this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    layout->addWidget(LabelCabecalho);

    auto *grupo = new QGroupBox(this);
    auto *tabelas = new QVBoxLayout(grupo);
    tabelas->addWidget(new QLabel(QStringLiteral("Marque as tabelas a copiar:"), grupo));
    CheckBoxBal = caixa("CheckBoxBal", QStringLiteral("Tabela do Balanço"), grupo);
    CheckBoxDemNat =
        caixa("CheckBoxDemNat", QStringLiteral("Tabela de Demonstração de Resultados por Natureza"), grupo);
    // The template has no Angolan income statement by function: the box
    // is shown and replaces nothing.
    CheckBoxDemFun = caixa("CheckBoxDemFun", QStringLiteral("Tabela de Demonstração de Resultados por Funções"), grupo);
    CheckBoxFluxos = caixa("CheckBoxFluxos", QStringLiteral("Tabela de Demonstração de Fluxos de Caixa"), grupo);
    for (QCheckBox *c : {CheckBoxBal, CheckBoxDemNat, CheckBoxDemFun, CheckBoxFluxos})
        tabelas->addWidget(c);
    layout->addWidget(grupo);

    CheckBoxConfirmar =
        caixa("CheckBoxConfirmar", QStringLiteral("&Marque esta caixa para confirmar a operação"), this);
    layout->addWidget(CheckBoxConfirmar);

    const LinhaBotoes botoes = CriarLinhaBotoes(this, QStringLiteral("&Executar"), QStringLiteral("&Cancelar"));
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    layout->addLayout(botoes.linha);

    connect(CheckBoxConfirmar, &QCheckBox::clicked, this, &TFormManuCopiarAngola::CheckBoxConfirmarClick);
    connect(btnGravar, &QPushButton::clicked, this, &TFormManuCopiarAngola::btnGravarClick);
    connect(btnSair, &QPushButton::clicked, this, &QDialog::reject);

    if (m_instancia.Tomar(FormManuCopiarAngola, this, kClasse, [this] { return Mostrar(); })) {
        // Offered where the Angola tables are needed: the tables found
        // Portuguese come ticked.
        RegistarOpcaoComValores(kOfertaCopiaTabelasAngola, [this](const QVariantList &tabelas) {
            return QVariant(
                Mostrar(TabelasMapas{tabelas.value(0).toBool(), tabelas.value(1).toBool(), tabelas.value(2).toBool()}));
        });
    }
}

TFormManuCopiarAngola::~TFormManuCopiarAngola()
{
    if (m_instancia.Tomada())
        RegistarOpcaoComValores(kOfertaCopiaTabelasAngola, {});
}

void TFormManuCopiarAngola::DefinirFicheiros(db::Database *comum, const QString &modelo)
{
    m_comum = comum;
    m_modelo = modelo;
}

db::Database &TFormManuCopiarAngola::comum() const
{
    return m_comum ? *m_comum : DM->DatabaseComum.database();
}

QString TFormManuCopiarAngola::modelo() const
{
    return m_modelo.isEmpty() ? NaPastaDoPrograma(QLatin1String(kModeloComum)) : m_modelo;
}

int TFormManuCopiarAngola::Mostrar(std::optional<TabelasMapas> oferta)
{
    m_oferta = oferta;
    FormShow();
    m_oferta.reset();
    ui::interaction().showModal(*this);
    return m_feito ? 1 : 0;
}

TabelasMapas TFormManuCopiarAngola::TabelasEmFalta()
{
    try {
        // A company open on another chart needs none of Angola's tables.
        if (!m_comum) {
            if (!DM || !DM->DatabaseComum.Connected())
                return {};
            if (DM->DatabaseFirma.Connected() && PlanoDoFicheiro(DM->DatabaseFirma.database()) != PaisPlano::Angola)
                return {};
        }
        return TabelasPortuguesas(comum(), modelo(), {true, true, true});
    } catch (const db::Error &) {
        // Not known: the user ticks the tables.
        return {};
    }
}

void TFormManuCopiarAngola::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, false, 0);
    btnSair->setText(QStringLiteral("&Cancelar"));
    btnSair->setEnabled(true);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(true);
    CheckBoxConfirmar->setChecked(false);
    m_feito = false;
    const TabelasMapas marcar = m_oferta ? *m_oferta : TabelasEmFalta();
    CheckBoxBal->setChecked(marcar.balanco);
    CheckBoxDemNat->setChecked(marcar.demNat);
    CheckBoxDemFun->setChecked(false);
    CheckBoxFluxos->setChecked(marcar.fluxos);
}

void TFormManuCopiarAngola::CheckBoxConfirmarClick()
{
    btnGravar->setEnabled(CheckBoxConfirmar->isChecked());
}

void TFormManuCopiarAngola::btnGravarClick()
{
    btnSair->setEnabled(false);
    btnGravar->setEnabled(false);
    CheckBoxConfirmar->setEnabled(false);
    EscolhaTabelasAngola escolha;
    escolha.balanco = CheckBoxBal->isChecked();
    escolha.demNat = CheckBoxDemNat->isChecked();
    escolha.fluxos = CheckBoxFluxos->isChecked();
    try {
        m_feito = CopiarTabelasAngola(comum(), modelo(), escolha) > 0;
    } catch (const db::Error &e) {
        // The copy is all or nothing: the working tables are as they were.
        btnSair->setText(QStringLiteral("&Sair"));
        btnSair->setEnabled(true);
        Mensagem(QStringLiteral("Não foi possível copiar as tabelas. Nenhuma tabela foi alterada.\r\n\r\n"
                                "Mensagem de erro:\r\n\r\n") +
                     e.message(),
                 ui::MessageType::Error, ui::Button::Ok);
        return;
    }
    SomOk();
    btnSair->setText(QStringLiteral("&Sair"));
    btnSair->setEnabled(true);
    accept();
}
