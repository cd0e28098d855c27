#include "reports/dialogs/form_mapa_diarios.h"

#include "core/companies/periodos_firma.h"
#include "core/helpers/mensagens.h"
#include "core/helpers/opcoes_registadas.h"
#include "core/main_window/radio_group.h"
#include "core/main_window/registo_opcoes.h"
#include "platform/db/database.h"
#include "platform/db/error.h"
#include "platform/db/statement.h"
#include "platform/ui/interaction.h"
#include "reports/runner/query_mapas.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

TFormMapaDiarios *FormMapaDiarios = nullptr;

namespace
{

const char *const kNomesQuery[] = {"MapaDiarioGeral", "MapaDiarioAnalitico", "MapaDiarioCustos"};

QString doisDigitos(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QSpinBox *novoSpin(const QString &nome, int maximo, int minimo, QWidget *pai)
{
    auto *s = new QSpinBox(pai);
    s->setObjectName(nome);
    s->setRange(minimo, maximo);
    return s;
}

} // namespace

QString TextoNint(qint64 nint)
{
    if (nint == 0)
        return {};
    QString digitos = QString::number(nint);
    for (qsizetype i = digitos.size() - 3; i > 0; i -= 3)
        digitos.insert(i, QLatin1Char('.'));
    return digitos;
}

qint64 NintDoTexto(const QString &texto)
{
    QString digitos;
    for (QChar c : texto)
        if (c.isDigit())
            digitos += c;
    return digitos.left(10).toLongLong();
}

PedidoMapa PedidoDiario(const OpcoesDiario &o)
{
    const int plano = qBound(0, o.plano, 2);
    const bool todos = o.diario == 0;
    const int ordem = o.ordem == 1 ? 4 : o.ordem == 2 ? 5 : 6 + plano;
    PedidoMapa p;
    p.nomeMapa = QStringLiteral("MapaDiario");
    p.nomeQuery = QString::fromLatin1(kNomesQuery[plano]);
    p.doublePass = true;
    p.parametros = {
        {QStringLiteral("Par_DIARIO_I"), todos ? 0 : o.diario},
        {QStringLiteral("Par_DIARIO_F"), todos ? 9999 : o.diario},
        {QStringLiteral("Par_MES_DIA_I"), o.mesIni * 100 + o.diaIni},
        {QStringLiteral("Par_MES_DIA_F"), o.mesFim * 100 + o.diaFim},
        {QStringLiteral("Par_CONTA_I"), o.contaIni.isEmpty() ? QStringLiteral("0") : o.contaIni},
        {QStringLiteral("Par_CONTA_F"), o.contaFim.isEmpty() ? QStringLiteral("999999999999999") : o.contaFim},
        {QStringLiteral("Par_NINT_I"), o.nintIni},
        {QStringLiteral("Par_NINT_F"), o.nintFim == 0 ? Q_INT64_C(9999999999) : o.nintFim},
        {QStringLiteral("Par_ORDEM"), ordem},
    };
    const QString ano = QStringLiteral("%1").arg(o.ano, 4, 10, QLatin1Char('0'));
    const QString datas = doisDigitos(o.diaIni) + u'/' + doisDigitos(o.mesIni) + u'/' + ano + QStringLiteral(" a ") +
                          doisDigitos(o.diaFim) + u'/' + doisDigitos(o.mesFim) + u'/' + ano;
    p.variaveis = {
        {QStringLiteral("Titulo do Mapa 1"), QStringLiteral("Diário de Movimentos - ") + NomeDoPlanoNoMapa(plano)},
        {QStringLiteral("Titulo do Mapa 2"),
         (todos ? QStringLiteral("Diário GERAL de ")
                : QStringLiteral("Diário de ") + o.nomeDiario + QStringLiteral(" de ")) +
             datas},
        {QStringLiteral("Ordem"), ordem},
    };
    return p;
}

TFormMapaDiarios::TFormMapaDiarios(QWidget *parent)
    : TFormMapaConsulta(QStringLiteral("Diários de Movimentos"), QStringLiteral("Mapas_Diarios"), parent)
{
    setObjectName(QStringLiteral("FormMapaDiarios"));
    RadioGroupPlano = NovoRadioGroupPlano();

    auto *grupoDiario = new QGroupBox(QStringLiteral(" Diário para o Mapa "), corpo());
    ComboBoxDiario = new QComboBox(grupoDiario);
    ComboBoxDiario->setObjectName(QStringLiteral("ComboBoxDiario"));
    (new QVBoxLayout(grupoDiario))->addWidget(ComboBoxDiario);

    EditContaIni = NovoEditConta(QStringLiteral("EditContaIni"));
    EditContaFim = NovoEditConta(QStringLiteral("EditContaFim"));
    LigarIntervalo(EditContaIni, EditContaFim);

    auto *grupoContas = new QGroupBox(corpo());
    SpinEditDiaIni = novoSpin(QStringLiteral("SpinEditDiaIni"), 31, 1, grupoContas);
    SpinEditMesIni = novoSpin(QStringLiteral("SpinEditMesIni"), 14, 0, grupoContas);
    SpinEditDiaFim = novoSpin(QStringLiteral("SpinEditDiaFim"), 31, 1, grupoContas);
    SpinEditMesFim = novoSpin(QStringLiteral("SpinEditMesFim"), 14, 0, grupoContas);

    auto *validador = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9. ]{0,13}")), this);
    for (QLineEdit **e : {&EditNintIni, &EditNintFim}) {
        *e = new QLineEdit(grupoContas);
        (*e)->setValidator(validador);
        (*e)->setAlignment(Qt::AlignRight);
        QLineEdit *campo = *e;
        connect(campo, &QLineEdit::editingFinished, campo,
                [campo] { campo->setText(TextoNint(NintDoTexto(campo->text()))); });
    }
    EditNintIni->setObjectName(QStringLiteral("EditNintIni"));
    EditNintFim->setObjectName(QStringLiteral("EditNintFim"));
    LigarIntervalo(EditNintIni, EditNintFim);

    auto *contas = new QFormLayout(grupoContas);
    auto linha = [&](const QString &texto, QWidget *a, QWidget *b = nullptr) {
        auto *label = new QLabel(texto, grupoContas);
        label->setBuddy(a);
        auto *h = new QHBoxLayout;
        h->addWidget(a);
        if (b)
            h->addWidget(b);
        contas->addRow(label, h);
    };
    linha(QStringLiteral("Da conta"), EditContaIni);
    linha(QStringLiteral("até à conta"), EditContaFim);
    linha(QStringLiteral("Da data"), SpinEditDiaIni, SpinEditMesIni);
    linha(QStringLiteral("até à data"), SpinEditDiaFim, SpinEditMesFim);
    linha(QStringLiteral("Do Nº Interno"), EditNintIni);
    linha(QStringLiteral("até ao número"), EditNintFim);

    RadioGroupSeleccao = new TRadioGroup(QStringLiteral(" Selecção rápida da data "),
                                         {QStringLiteral("Mês corrente"), QStringLiteral("Ano completo")}, 0, corpo());
    RadioGroupSeleccao->setObjectName(QStringLiteral("RadioGroupSeleccao"));
    connect(RadioGroupSeleccao, &TRadioGroup::itemSeleccionado, this,
            [this](int, int item) { RadioGroupSeleccaoClick(item); });
    RadioGroupOrdem = new TRadioGroup(
        QStringLiteral(" Ordenar por "),
        {QStringLiteral("&Número da Conta"), QStringLiteral("Data do &Lançamento"), QStringLiteral("Número In&terno")},
        0, corpo());
    RadioGroupOrdem->setObjectName(QStringLiteral("RadioGroupOrdem"));
    RadioGroupOrdem->SetItemIndex(0);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(RadioGroupPlano);
    esquerda->addWidget(grupoDiario);
    esquerda->addWidget(RadioGroupOrdem);
    esquerda->addStretch();
    auto *direita = new QVBoxLayout;
    direita->addWidget(grupoContas);
    direita->addWidget(RadioGroupSeleccao);
    direita->addStretch();
    auto *l = new QHBoxLayout(corpo());
    l->setContentsMargins(0, 0, 0, 0);
    l->addLayout(esquerda);
    l->addLayout(direita);
    m_grupos = {RadioGroupPlano, grupoDiario, grupoContas, RadioGroupSeleccao, RadioGroupOrdem};

    if (m_instancia.Tomar(FormMapaDiarios, this, QStringLiteral("TFormMapaDiarios"), AccaoDialogoModal(this)))
        RegistarOpcaoComValores(QStringLiteral("TFormMapaDiarios.Conta"), [this](const QVariantList &v) {
            return QVariant(MostrarConta(v.value(0).toInt(), v.value(1).toString()));
        });
}

TFormMapaDiarios::~TFormMapaDiarios()
{
    if (m_instancia.Tomada())
        RegistarOpcaoComValores(QStringLiteral("TFormMapaDiarios.Conta"), {});
}

QList<QPair<int, QString>> TFormMapaDiarios::Diarios() const
{
    QList<QPair<int, QString>> out;
    const ContextoMapa c = Contexto();
    try {
        db::Database &comum =
            c.ligacao ? c.ligacao(QStringLiteral("dbComum")) : BaseDeDadosPorNome(QStringLiteral("dbComum"));
        db::Statement s(comum, QStringLiteral("SELECT DiaCod, DiaDes FROM Tab_Diarios ORDER BY DiaCod"));
        while (s.step())
            out.append({int(s.asInteger(0)), s.asString(1)});
    } catch (const db::Error &) {
        // Without the common file the list offers every journal only.
    }
    return out;
}

OpcoesDiario TFormMapaDiarios::Opcoes() const
{
    OpcoesDiario o;
    o.plano = RadioGroupPlano->ItemIndex();
    o.diario = ComboBoxDiario->currentData().toInt();
    o.nomeDiario = ComboBoxDiario->currentText();
    o.contaIni = EditContaIni->text();
    o.contaFim = EditContaFim->text();
    o.diaIni = SpinEditDiaIni->value();
    o.mesIni = SpinEditMesIni->value();
    o.diaFim = SpinEditDiaFim->value();
    o.mesFim = SpinEditMesFim->value();
    o.nintIni = NintDoTexto(EditNintIni->text());
    o.nintFim = NintDoTexto(EditNintFim->text());
    o.ordem = RadioGroupOrdem->ItemIndex();
    o.ano = Contexto().ano;
    return o;
}

PedidoMapa TFormMapaDiarios::Pedido() const
{
    return PedidoDiario(Opcoes());
}

void TFormMapaDiarios::RadioGroupSeleccaoClick(int item)
{
    if (item != 0 && item != 1)
        return;
    DefinirDatas(item == 1);
    BeepAviso();
    RadioGroupSeleccao->SetItemIndex(-1);
    btnImprimir->setFocus();
}

void TFormMapaDiarios::DefinirDatas(bool anoCompleto)
{
    if (!anoCompleto) {
        const int mes = qBound(0, Contexto().mes, 14);
        SpinEditDiaIni->setValue(1);
        SpinEditMesIni->setValue(mes);
        SpinEditDiaFim->setValue(DiasPeriodos(mes));
        SpinEditMesFim->setValue(mes);
    } else {
        SpinEditDiaIni->setValue(1);
        SpinEditMesIni->setValue(0);
        SpinEditDiaFim->setValue(31);
        SpinEditMesFim->setValue(14);
    }
}

int TFormMapaDiarios::MostrarConta(int plano, const QString &conta)
{
    RadioGroupPlano->SetItemIndex(qBound(0, plano, 2));
    EditContaIni->setText(conta);
    EditContaFim->setText(conta);
    AnoCompleto = true;
    return ui::interaction().showModal(*this);
}

void TFormMapaDiarios::DefinirValoresPorDefeito()
{
    RadioGroupOrdem->SetItemIndex(0);
    ComboBoxDiario->clear();
    ComboBoxDiario->addItem(QStringLiteral("GERAL (Todos)"), 0);
    for (const auto &[codigo, nome] : Diarios())
        ComboBoxDiario->addItem(nome, codigo);
    ComboBoxDiario->setCurrentIndex(0);
    DefinirDatas(AnoCompleto);
    EditNintIni->clear();
    EditNintFim->clear();
}

QWidget *TFormMapaDiarios::CampoInicial() const
{
    return ComboBoxDiario;
}

void TFormMapaDiarios::RepoeOpcoes()
{
    AnoCompleto = false;
    RadioGroupPlano->SetItemIndex(0);
    EditContaIni->clear();
    EditContaFim->clear();
}
