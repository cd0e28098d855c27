#include "exchange/movimentos/form_exportar_mov.h"

#include "core/companies/periodos_firma.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/form1.h"
#include "core/main_window/registo_opcoes.h"
#include "exchange/movimentos/definicoes_mov.h"
#include "exchange/movimentos/ficheiro_mov.h"
#include "platform/ui/progress.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <stdexcept>

TFormExportarMov *FormExportarMov = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormExportarMov");

QSpinBox *spin(QWidget *dono, const char *nome, int minimo, int maximo)
{
    auto *s = new QSpinBox(dono);
    s->setObjectName(QLatin1String(nome));
    s->setRange(minimo, maximo);
    return s;
}

} // namespace

TFormExportarMov::TFormExportarMov(QWidget *parent)
    : TFormExportacao(QStringLiteral("Exportação de Movimentos"), QStringLiteral("Exportar_Movimentos"), parent)
{
    setObjectName(QStringLiteral("FormExportarMov"));

    const GruposDestino destino = CriarGruposDestino([this] { EditPastaButtonClick(); });
    EditPasta = destino.pasta;
    CheckBoxSNC = destino.pastaTemp;
    EditFicheiro = destino.ficheiro;

    auto *grupoPeriodo = new QGroupBox(QStringLiteral(" Periodo a exportar "), this);
    LabelAno1 = new QLabel(grupoPeriodo);
    LabelAno1->setObjectName(QStringLiteral("LabelAno1"));
    LabelAno2 = new QLabel(grupoPeriodo);
    LabelAno2->setObjectName(QStringLiteral("LabelAno2"));
    SpinEditMesIni = spin(grupoPeriodo, "SpinEditMesIni", 0, 14);
    SpinEditDiaIni = spin(grupoPeriodo, "SpinEditDiaIni", 1, 31);
    SpinEditMesFim = spin(grupoPeriodo, "SpinEditMesFim", 0, 14);
    SpinEditDiaFim = spin(grupoPeriodo, "SpinEditDiaFim", 1, 31);
    auto *periodo = new QGridLayout(grupoPeriodo);
    periodo->addWidget(new QLabel(QStringLiteral("Deste"), grupoPeriodo), 0, 0);
    periodo->addWidget(LabelAno1, 0, 1);
    periodo->addWidget(SpinEditMesIni, 0, 2);
    periodo->addWidget(SpinEditDiaIni, 0, 3);
    periodo->addWidget(new QLabel(QStringLiteral("Até"), grupoPeriodo), 1, 0);
    periodo->addWidget(LabelAno2, 1, 1);
    periodo->addWidget(SpinEditMesFim, 1, 2);
    periodo->addWidget(SpinEditDiaFim, 1, 3);

    Corpo()->addWidget(grupoPeriodo);

    connect(CheckBoxSNC, &QCheckBox::clicked, this, &TFormExportarMov::CheckBoxSNCClick);

    m_instancia.Tomar(FormExportarMov, this, kClasse, [this] { return Mostrar(); });
}

void TFormExportarMov::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
    const DefinicoesMov d = DefinicoesMov::Ler();
    CheckBoxSNC->setChecked(d.usarPastaTemp);
    EditPasta->setText(d.usarPastaTemp && ID ? ID->PastaTemp : d.pastaDestino);
    const int firma = Form1 ? Form1->FirmaActual : 0;
    const int ano = Form1 ? Form1->AnoActual : 0;
    const int mes = Form1 ? qBound(0, Form1->MesActual, 14) : 1;
    EditFicheiro->setText(NomeFicheiroMov(firma, ano));
    LabelAno1->setText(QStringLiteral("%1 /").arg(ano));
    LabelAno2->setText(QStringLiteral("%1 /").arg(ano));
    SpinEditMesIni->setValue(mes);
    SpinEditDiaIni->setValue(1);
    SpinEditMesFim->setValue(mes);
    SpinEditDiaFim->setValue(DiasPeriodosNaoBissexto(mes));
    ProgressBar1->setValue(0);
    btnGravar->setFocus();
}

void TFormExportarMov::CheckBoxSNCClick()
{
    EditPasta->setText(CheckBoxSNC->isChecked() ? (ID ? ID->PastaTemp : QString()) : DefinicoesMov::Ler().pastaDestino);
}

void TFormExportarMov::EditPastaButtonClick()
{
    const QString escolhida = EscolherPasta(this, EditPasta->text());
    if (!escolhida.isEmpty())
        EditPasta->setText(escolhida);
}

void TFormExportarMov::btnGravarClick()
{
    ExportarComCabecalho(QStringLiteral("Não foi possível exportar os Movimentos"), [this] { ExportarMovimentos(); });
}

IntervaloMov TFormExportarMov::Intervalo() const
{
    return IntervaloMov{SpinEditMesIni->value(), SpinEditDiaIni->value(), SpinEditMesFim->value(),
                        SpinEditDiaFim->value()};
}

bool TFormExportarMov::ExportarMovimentos()
{
    const QString nome = EditFicheiro->text().trimmed();
    if (!nome.toUpper().endsWith(QStringLiteral(".ASC"))) {
        Mensagem(QStringLiteral("O ficheiro a exportar tem de terminar em .ASC"), ui::MessageType::Warning,
                 ui::Button::Ok, QStringLiteral(" ATENÇÃO"));
        return false;
    }
    if (!DM)
        throw std::logic_error("database module not created");
    // The program's Temp, made when missing; when it cannot be, why and
    // what to do is the export's message.
    if (CheckBoxSNC->isChecked() && ID)
        ID->PrepararPastaTemp();
    ui::WidgetProgress progresso(ProgressBar1);
    const ResultadoExportacaoMov r = ::ExportarMovimentos(
        DM->DatabaseFirma.database(), QDir(EditPasta->text()).filePath(nome), Intervalo(), &progresso);
    ProgressBar1->setValue(ProgressBar1->maximum());
    const QString pasta = CheckBoxSNC->isChecked() ? DefinicoesMov::Ler().pastaDestino : EditPasta->text();
    AvisarSeNaoGravou(DefinicoesMov::GravarExportacao(CheckBoxSNC->isChecked(), pasta));
    Mensagem(
        QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportadas %1 linhas de movimentos.").arg(r.linhas) +
            TextoSubstituidos(r.substituidos),
        ui::MessageType::Information, ui::Button::Ok, QStringLiteral("Exportação de Movimentos"));
    return true;
}
