#include "exchange/defir/form_exportar_defir.h"

#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/text/ini_file.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

TFormExportarDefir *FormExportarDefir = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormExportarDefir");
const QString kSeccao = QStringLiteral("DEFIR");
const QString kChavePastaTemp = QStringLiteral("Usar a pasta do pelkosnc.....");
const QString kChaveOem = QStringLiteral("Usar caracteres oem..........");
const QString kChaveFactor = QStringLiteral("Factor de conversão..........");
const QString kChaveSeparador = QStringLiteral("Separador (virgula)..........");
const QString kChaveDecimais = QStringLiteral("Casas decimais...............");
const QString kChaveTipo = QStringLiteral("Tipo de plano................");
const QString kChavePasta = QStringLiteral("Pasta de destino.............");

} // namespace

DefinicoesDefir DefinicoesDefir::Ler()
{
    DefinicoesDefir d;
    d.pasta = PastaParaGravar(QString());
    if (!FicheiroConfiguracao)
        return d;
    const IniFile &ini = *FicheiroConfiguracao;
    d.usarPastaTemp = ini.readInteger(kSeccao, kChavePastaTemp, 0) == 1;
    d.caracteresDos = ini.readInteger(kSeccao, kChaveOem, 0) == 1;
    d.factor = int(std::clamp<qint64>(ini.readInteger(kSeccao, kChaveFactor, 1), 1, kFactorMaximoDefir));
    d.separador = ini.readInteger(kSeccao, kChaveSeparador, 0) == 1 ? 1 : 0;
    d.decimais = int(std::clamp<qint64>(ini.readInteger(kSeccao, kChaveDecimais, 2), 0, 5));
    d.tipo = int(std::clamp<qint64>(ini.readInteger(kSeccao, kChaveTipo, 0), 0, 2));
    d.pasta = PastaParaGravar(ini.readString(kSeccao, kChavePasta, QString()));
    return d;
}

bool DefinicoesDefir::Gravar() const
{
    if (!FicheiroConfiguracao)
        return false;
    IniFile &ini = *FicheiroConfiguracao;
    bool ok = ini.writeInteger(kSeccao, kChavePastaTemp, usarPastaTemp ? 1 : 0);
    ok = ini.writeInteger(kSeccao, kChaveOem, caracteresDos ? 1 : 0) && ok;
    ok = ini.writeInteger(kSeccao, kChaveFactor, factor) && ok;
    ok = ini.writeInteger(kSeccao, kChaveSeparador, separador) && ok;
    ok = ini.writeInteger(kSeccao, kChaveDecimais, decimais) && ok;
    ok = ini.writeInteger(kSeccao, kChaveTipo, tipo) && ok;
    ok = ini.writeString(kSeccao, kChavePasta, pasta) && ok;
    return ok;
}

TFormExportarDefir::TFormExportarDefir(QWidget *parent)
    : TFormExportacao(QStringLiteral("Exportação para o DEFIR Pro"), QStringLiteral("Exportar_para_DEFIR"), parent)
{
    setObjectName(QStringLiteral("FormExportarDefir"));

    const GruposDestino destino = CriarGruposDestino([this] { EditPastaButtonClick(); });
    EditPasta = destino.pasta;
    CheckBoxSNC = destino.pastaTemp;
    EditFicheiro = destino.ficheiro;
    CheckBoxDOS = new QCheckBox(QStringLiteral("Usar caracteres compatíveis com o DOS"), destino.grupoFicheiro);
    CheckBoxDOS->setObjectName(QStringLiteral("CheckBoxDOS"));
    destino.linhasFicheiro->addWidget(CheckBoxDOS);

    auto *grupoValores = new QGroupBox(this);
    auto *valores = new QFormLayout(grupoValores);
    SpinEditFactor = new QSpinBox(grupoValores);
    SpinEditFactor->setObjectName(QStringLiteral("SpinEditFactor"));
    SpinEditFactor->setRange(1, kFactorMaximoDefir);
    SpinEditDecimais = new QSpinBox(grupoValores);
    SpinEditDecimais->setObjectName(QStringLiteral("SpinEditDecimais"));
    SpinEditDecimais->setRange(0, 5);
    ComboBoxVirgula = new QComboBox(grupoValores);
    ComboBoxVirgula->setObjectName(QStringLiteral("ComboBoxVirgula"));
    ComboBoxVirgula->addItems({QStringLiteral("Vírgula"), QStringLiteral("Ponto")});
    LabelAno = new QLabel(grupoValores);
    LabelAno->setObjectName(QStringLiteral("LabelAno"));
    SpinEditMes = new QSpinBox(grupoValores);
    SpinEditMes->setObjectName(QStringLiteral("SpinEditMes"));
    SpinEditMes->setRange(0, 14);
    SpinEditMes->setValue(12);
    valores->addRow(QStringLiteral("Factor ( normal = 1 ou 100 )"), SpinEditFactor);
    valores->addRow(QStringLiteral("Casas décimais ( normal = 2 ou 0 )"), SpinEditDecimais);
    valores->addRow(QStringLiteral("Separador de casas décimais"), ComboBoxVirgula);
    valores->addRow(LabelAno);
    valores->addRow(QStringLiteral("Mês para o Balancete"), SpinEditMes);

    RadioGroupTipoB =
        new TRadioGroup(QStringLiteral("Tipo de Balancete"),
                        {QStringLiteral("Razão"), QStringLiteral("Intermédio"), QStringLiteral("Analítico")}, 0, this);
    RadioGroupTipoB->setObjectName(QStringLiteral("RadioGroupTipoB"));
    // The caption is wider than the items; the group takes its width.
    RadioGroupTipoB->setMinimumWidth(RadioGroupTipoB->fontMetrics().horizontalAdvance(RadioGroupTipoB->title()) + 32);

    auto *colunas = new QHBoxLayout;
    colunas->addWidget(grupoValores);
    colunas->addWidget(RadioGroupTipoB);
    Corpo()->addLayout(colunas);

    connect(CheckBoxSNC, &QCheckBox::clicked, this, &TFormExportarDefir::CheckBoxSNCClick);

    m_instancia.Tomar(FormExportarDefir, this, kClasse, [this] { return Mostrar(); });
}

void TFormExportarDefir::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    const DefinicoesDefir d = DefinicoesDefir::Ler();
    CheckBoxSNC->setChecked(d.usarPastaTemp);
    CheckBoxDOS->setChecked(d.caracteresDos);
    SpinEditFactor->setValue(d.factor);
    ComboBoxVirgula->setCurrentIndex(d.separador);
    SpinEditDecimais->setValue(d.decimais);
    RadioGroupTipoB->SetItemIndex(d.tipo);
    m_pastaGuardada = d.pasta;
    EditPasta->setText(d.usarPastaTemp && ID ? ID->PastaTemp : d.pasta);
    const int firma = Form1 ? Form1->FirmaActual : 0;
    const int ano = Form1 ? Form1->AnoActual : 0;
    EditFicheiro->setText(NomeFicheiroDefir(firma, ano));
    LabelAno->setText(QStringLiteral("Ano de %1").arg(ano));
    ProgressBar1->setValue(0);
    btnGravar->setFocus();
}

void TFormExportarDefir::CheckBoxSNCClick()
{
    if (CheckBoxSNC->isChecked()) {
        m_pastaGuardada = EditPasta->text();
        EditPasta->setText(ID ? ID->PastaTemp : QString());
    } else {
        EditPasta->setText(m_pastaGuardada);
    }
}

void TFormExportarDefir::EditPastaButtonClick()
{
    const QString escolhida = EscolherPasta(this, EditPasta->text());
    if (escolhida.isEmpty())
        return;
    EditPasta->setText(escolhida);
    if (CheckBoxSNC->isChecked())
        CheckBoxSNC->setChecked(false);
}

void TFormExportarDefir::btnGravarClick()
{
    Exportar(QStringLiteral("o DEFIR Pro"), [this] { ExportarBalancete(); });
}

OpcoesDefir TFormExportarDefir::Opcoes() const
{
    OpcoesDefir o;
    o.mes = SpinEditMes->value();
    o.tipo = TipoBalanceteDefir(qBound(0, RadioGroupTipoB->ItemIndex(), 2));
    o.factor = SpinEditFactor->value();
    o.decimais = SpinEditDecimais->value();
    o.separador = ComboBoxVirgula->currentIndex() == 1 ? QLatin1Char('.') : QLatin1Char(',');
    o.caracteresDos = CheckBoxDOS->isChecked();
    return o;
}

bool TFormExportarDefir::ExportarBalancete()
{
    const QString nome = EditFicheiro->text().trimmed();
    if (!NomeFicheiroDefirValido(nome)) {
        Mensagem(QStringLiteral("O ficheiro a exportar tem de terminar em .ASC"), ui::MessageType::Warning,
                 ui::Button::Ok, QStringLiteral(" ATENÇÃO"));
        return false;
    }
    if (!DM)
        throw std::logic_error("database module not created");
    ui::WidgetProgress progresso(ProgressBar1);
    const ResultadoDefir r =
        ::ExportarBalancete(DM->DatabaseFirma.database(), QDir(EditPasta->text()).filePath(nome), Opcoes(), &progresso);
    ProgressBar1->setValue(ProgressBar1->maximum());

    DefinicoesDefir d;
    d.usarPastaTemp = CheckBoxSNC->isChecked();
    d.caracteresDos = CheckBoxDOS->isChecked();
    d.factor = SpinEditFactor->value();
    d.separador = ComboBoxVirgula->currentIndex() == 1 ? 1 : 0;
    d.decimais = SpinEditDecimais->value();
    d.tipo = RadioGroupTipoB->ItemIndex();
    d.pasta = CheckBoxSNC->isChecked() ? m_pastaGuardada : EditPasta->text();
    if (!d.Gravar())
        Mensagem(QStringLiteral("Não foi possível gravar as opções no ficheiro de configuração."),
                 ui::MessageType::Error, ui::Button::Ok);
    Mensagem(TextoExportacaoConcluida(r.itens, r.substituidos), ui::MessageType::Information, ui::Button::Ok,
             QStringLiteral("Exportação DEFIR"));
    return true;
}
