#include "exchange/developer/form_mapa_teste.h"

#include "core/database/program_paths.h"
#include "core/dialogs/linha_botoes.h"
#include "core/helpers/file_check.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/error.h"
#include "reports/dialogs/dialogo_mapa.h"
#include "reports/runner/report_files.h"
#include "reports/runner/report_runner.h"

#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

TFormMapaTeste *FormMapaTeste = nullptr;

namespace
{

const QString kClasse = QStringLiteral("TFormMapaTeste");
const QString kNomeMapa = QStringLiteral("MapaExemplo");

} // namespace

TFormMapaTeste::TFormMapaTeste(QWidget *parent) : QDialog(parent)
{
    setObjectName(kClasse);
    setWindowTitle(QStringLiteral(" Imprimir ..."));
    QuerySample.setDatabaseName(QStringLiteral("dbComum"));

    auto *painel = new QGroupBox(QStringLiteral("Mapa de Exemplo"), this);
    DataIniEdit = new QDateEdit(painel);
    DataIniEdit->setObjectName(QStringLiteral("DataIniEdit"));
    DataFimEdit = new QDateEdit(painel);
    DataFimEdit->setObjectName(QStringLiteral("DataFimEdit"));
    for (QDateEdit *d : {DataIniEdit, DataFimEdit}) {
        d->setCalendarPopup(true);
        d->setDate(QDate::currentDate());
    }
    EditFuncIni = new QSpinBox(painel);
    EditFuncFim = new QSpinBox(painel);
    for (QSpinBox *s : {EditFuncIni, EditFuncFim})
        s->setRange(0, 99999);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Desde o dia"), DataIniEdit);
    campos->addRow(QStringLiteral("até ao dia"), DataFimEdit);
    campos->addRow(QStringLiteral("Desde o Funcionário"), EditFuncIni);
    campos->addRow(QStringLiteral("até ao"), EditFuncFim);
    auto *opcoes = new QGroupBox(QStringLiteral(" Opções "), painel);
    RadioPrimeira = new QRadioButton(QStringLiteral("Primeira opção"), opcoes);
    RadioSegunda = new QRadioButton(QStringLiteral("Segunda opção"), opcoes);
    RadioPrimeira->setChecked(true);
    auto *layoutOpcoes = new QVBoxLayout(opcoes);
    layoutOpcoes->addWidget(RadioPrimeira);
    layoutOpcoes->addWidget(RadioSegunda);
    auto *layoutPainel = new QVBoxLayout(painel);
    layoutPainel->addLayout(campos);
    layoutPainel->addWidget(opcoes);

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Imprimir"), QStringLiteral("&Sair"), BotaoAjuda::Interrogacao);
    BtnImprimir = botoes.gravar;
    BtnSair = botoes.sair;
    btnAjuda = botoes.ajuda;
    connect(BtnImprimir, &QPushButton::clicked, this, &TFormMapaTeste::BtnImprimirClick);
    connect(BtnSair, &QPushButton::clicked, this, &TFormMapaTeste::BtnSairClick);
    // The sample's help button does nothing.

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(painel);
    layout->addLayout(botoes.linha);

    m_instancia.Tomar(FormMapaTeste, this, kClasse, AccaoDialogoModal(this));
}

void TFormMapaTeste::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFormMapaTeste::FormShow()
{
    CentrarJanela(this, ID ? ID->JanelaPrincipal.data() : nullptr, true, 0);
}

void TFormMapaTeste::BtnImprimirClick()
{
    const QString mapa = FicheiroMapa(kNomeMapa);
    const QString query = NaPastaDoPrograma(FicheiroQueryMapa(kNomeMapa));
    if (!(ID && ID->ModoDevelop) && !FicheiroExisteOuAvisa(NaPastaDoPrograma(mapa), this))
        return;
    try {
        if (QFileInfo::exists(query)) {
            QuerySample.loadFromFile(query);
            QuerySample.Prepare();
            if (!AbrirQueryComProgresso(QuerySample, ContextoMapaDoPrograma()))
                return;
            frxReport1().setDataSet(QStringLiteral("frxMapaSample"), QuerySample.rows());
        } else {
            frxReport1().removeDataSet(QStringLiteral("frxMapaSample"));
        }
    } catch (const ErroQueryMapas &e) {
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
        return;
    } catch (const db::Error &e) {
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
        return;
    }
    if (!PrepareReport(mapa, false, true))
        return;
    const QLocale local;
    DefinirCategoria(QStringLiteral(" Mapa Abonos Faltas"));
    DefinirVariavelTexto(QStringLiteral("Data Inicio"), local.toString(DataIniEdit->date(), QLocale::ShortFormat));
    DefinirVariavelTexto(QStringLiteral("Data Fim"), local.toString(DataFimEdit->date(), QLocale::ShortFormat));
    ShowReport(true);
}

void TFormMapaTeste::BtnSairClick()
{
    reject();
}

void TFormMapaTeste::FormClose()
{
    QuerySample.Close();
    frxReport1().removeDataSet(QStringLiteral("frxMapaSample"));
    MapasOnClose();
}

void TFormMapaTeste::done(int result)
{
    FormClose();
    QDialog::done(result);
}
