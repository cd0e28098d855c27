#include "exchange/conversao/manutencao_conversao.h"

#include "core/companies/periodos_firma.h"
#include "core/database/funcs_snc.h"
#include "core/database/tdm.h"
#include "core/helpers/mensagens.h"
#include "exchange/conversao/tabela_conversao.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/error.h"

#include <QColor>
#include <QFont>

namespace
{

db::Database &Firma()
{
    return DM->DatabaseFirma.database();
}

// The table in the order the dialog shows it, every row shown.
void OrdemDaTabela(db::Cursor &tabela)
{
    tabela.clearFilter();
    tabela.setIndexFields({QStringLiteral("PlaConV7")});
}

} // namespace

// --- the conversion grid -----------------------------------------------------

ModeloConversao::ModeloConversao(db::CursorBase &cursor, QObject *parent) : db::CursorModel(cursor, Colunas(), parent)
{
}

const QList<db::CursorColumn> &ModeloConversao::Colunas()
{
    using K = db::CursorColumn::Kind;
    static const QList<db::CursorColumn> colunas = {
        {QStringLiteral("PlaTip"), QStringLiteral("  Tipo"), 36, Qt::AlignCenter, K::Text},
        {QStringLiteral("PlaConV7"), QStringLiteral("Plano Oficial de Contas|Conta POC"), 80},
        {QStringLiteral("PlaDesV7"), QStringLiteral("Plano Oficial de Contas|Descrição POC"), 180},
        {QStringLiteral("PlaCon"), QStringLiteral("Sistema de Normalização Contabilística|Conta SNC"), 80},
        {QStringLiteral("PlaDes"), QStringLiteral("Sistema de Normalização Contabilística|Descrição SNC"), 220},
        {QStringLiteral("PlaStatus"), QStringLiteral(" Status"), 44, Qt::AlignCenter, K::Integer},
        {QStringLiteral("PlaImportar"), QStringLiteral("Importar ?"), 60, Qt::AlignCenter, K::Bool},
    };
    return colunas;
}

int ModeloConversao::Coluna(const QString &campo)
{
    const QList<db::CursorColumn> &colunas = Colunas();
    for (int i = 0; i < colunas.size(); ++i)
        if (colunas.at(i).field == campo)
            return i;
    return -1;
}

QVariant ModeloConversao::cellData(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !cursor())
        return {};
    const QString campo = Colunas().value(index.column()).field;
    if (campo == QLatin1String("PlaImportar") && (role == Qt::DisplayRole || role == Qt::CheckStateRole)) {
        if (role == Qt::DisplayRole)
            return {};
        const QList<QVariant> linha = cursor()->readRowAt(recNoOfRow(index.row()));
        return linha.value(cursor()->fieldIndex(campo)).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole)
        return db::CursorModel::cellData(index, role);

    const QList<QVariant> linha = cursor()->readRowAt(recNoOfRow(index.row()));
    const auto valor = [&](const char *f) { return linha.value(cursor()->fieldIndex(QLatin1String(f))); };
    const QString tipo = valor("PlaTip").toString();
    const int estado = valor("PlaStatus").toInt();
    switch (role) {
    case Qt::BackgroundRole:
        if (campo == QLatin1String("PlaTip")) {
            if (estado == EstadoNaoConvertida)
                return QColor(224, 224, 224);
            if (estado == EstadoImportadaOutroTipo)
                return QColor(128, 255, 128);
            if (estado == EstadoConflito)
                return QColor(Qt::red);
        }
        if (tipo == QLatin1String("C"))
            return QColor(255, 128, 128);
        if (tipo == QLatin1String("R"))
            return QColor(255, 244, 244);
        if (tipo == QLatin1String("I"))
            return QColor(244, 255, 244);
        return {};
    case Qt::ForegroundRole:
        if ((campo == QLatin1String("PlaCon") && (estado == EstadoAutomatica || estado == EstadoAutomaticaNova)) ||
            (campo == QLatin1String("PlaDes") && estado == EstadoAutomaticaNova))
            return QColor(Qt::red);
        if (!valor("PlaImportar").toBool())
            return QColor(192, 192, 192);
        return {};
    default: {
        QFont fonte;
        const bool descricao = campo == QLatin1String("PlaDesV7") || campo == QLatin1String("PlaDes");
        if (tipo == QLatin1String("M") || descricao)
            fonte.setPointSize(7);
        else
            fonte.setBold(true);
        return fonte;
    }
    }
}

Qt::ItemFlags ModeloConversao::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = db::CursorModel::flags(index);
    const QString campo = Colunas().value(index.column()).field;
    if (campo == QLatin1String("PlaCon"))
        f |= Qt::ItemIsEditable;
    else if (campo == QLatin1String("PlaImportar"))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool ModeloConversao::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !cursor())
        return false;
    auto *c = dynamic_cast<db::Cursor *>(cursor());
    const QString campo = Colunas().value(index.column()).field;
    if (!c || !c->setRecNo(index.row() + 1))
        return false;
    try {
        if (campo == QLatin1String("PlaCon") && role == Qt::EditRole) {
            if (MudarContaSncDaLinha(*c, value.toString()))
                return true;
            Mensagem(QStringLiteral("Essa conta não existe no Plano SNC"), ui::MessageType::Warning, ui::Button::Ok);
            return false;
        }
        if (campo == QLatin1String("PlaImportar") && role == Qt::CheckStateRole) {
            GravarLinhaConversao(*c, {{QStringLiteral("PlaImportar"), value.toInt() == Qt::Checked}});
            return true;
        }
    } catch (const db::Error &e) {
        Mensagem(e.message(), ui::MessageType::Error, ui::Button::Ok);
    }
    return false;
}

// --- opening and closing -------------------------------------------------------

ManutencaoConversao::ManutencaoConversao() : m_modelo(std::make_unique<ModeloConversao>(DM->tbConverte))
{
}

ManutencaoConversao::~ManutencaoConversao() = default;

db::Cursor &ManutencaoConversao::Tabela() const
{
    return DM->tbConverte;
}

db::Cursor &ManutencaoConversao::PlanoSnc() const
{
    return DM->tbPlaGer;
}

bool ManutencaoConversao::Abrir()
{
    m_aplicadaNaoConcluida = false;
    if (!OpenFirmaTables(false))
        return false;
    OrdemDaTabela(Tabela());
    if (!Tabela().isOpen())
        Tabela().open();
    else
        Tabela().refresh();
    return true;
}

void ManutencaoConversao::NoInicio()
{
    Tabela().first();
    PlanoSnc().first();
}

bool ManutencaoConversao::Reabrir()
{
    DM->DatabaseFirma.Disconnect();
    if (!OpenFirmaTables(false))
        return false;
    OrdemDaTabela(Tabela());
    Tabela().open();
    Tabela().first();
    PlanoSnc().refresh();
    return true;
}

void ManutencaoConversao::Fechar()
{
    // A description changed by the case buttons waits in the chart's edit
    // buffer.
    if (PlanoSnc().isOpen() && PlanoSnc().state() != db::CursorState::Browse)
        DM->Gravar(PlanoSnc());
    OrdemDaTabela(Tabela());
    Tabela().close();
    if (DM->DatabaseFirma.Connected())
        DM->DatabaseFirma.Disconnect();
    OpenFirmaTables(false);
}

bool ManutencaoConversao::Aberta() const
{
    return DM->DatabaseFirma.Connected() && Tabela().isOpen();
}

void ManutencaoConversao::LerTabelaDeNovo()
{
    if (Aberta())
        Tabela().refresh();
}

// --- the table -----------------------------------------------------------------

bool ManutencaoConversao::TemLinha() const
{
    return Tabela().isOpen() && !Tabela().isEmpty();
}

QString ManutencaoConversao::ContaPocActual() const
{
    return TemLinha() ? Tabela().asString(QStringLiteral("PlaConV7")) : QString();
}

int ManutencaoConversao::IrParaConta(const QString &contaPoc)
{
    db::Cursor &c = Tabela();
    if (!c.isOpen())
        return -1;
    if (!c.findKey({contaPoc})) {
        c.findNearest({contaPoc});
        c.prior();
    }
    return db::CursorModel::rowOfRecNo(c.recNo());
}

int ManutencaoConversao::NumeroDeContas() const
{
    return Tabela().isOpen() ? m_modelo->rowCount() : 0;
}

void ManutencaoConversao::MostrarEscolha(int escolha)
{
    const QString filtro = FiltroMostrar(escolha);
    if (filtro.isEmpty())
        Tabela().clearFilter();
    else
        Tabela().setFilter(filtro);
}

void ManutencaoConversao::Navegar(int botao)
{
    db::Cursor &c = Tabela();
    if (!c.isOpen())
        return;
    switch (botao) {
    case 0:
        c.first();
        break;
    case 1:
        c.last();
        break;
    case 2:
        if (c.state() != db::CursorState::Browse)
            DM->Gravar(c);
        break;
    default:
        if (c.state() != db::CursorState::Browse)
            c.cancel();
        break;
    }
}

void ManutencaoConversao::EmMassa(const std::function<void(db::Database &)> &comando)
{
    Tabela().clearFilter();
    db::ControlsDisabled quietaTabela(Tabela());
    db::ControlsDisabled quietoPlano(PlanoSnc());
    comando(Firma());
    Tabela().refresh();
    PlanoSnc().refresh();
}

bool ManutencaoConversao::CopiarContaEDescricao()
{
    if (!TemLinha() || !::CopiarContaEDescricao(Firma(), ContaPocActual()))
        return false;
    Tabela().refresh();
    return true;
}

bool ManutencaoConversao::MostrarContaSnc(bool maisProxima)
{
    db::Cursor &plano = PlanoSnc();
    if (!TemLinha() || !plano.isOpen())
        return false;
    const QString codigo = Tabela().asString(QStringLiteral("PlaCon"));
    if (maisProxima) {
        plano.findNearest({codigo});
        return true;
    }
    return plano.findKey({codigo});
}

std::optional<ConflitoDaLinha> ManutencaoConversao::ConflitoActual() const
{
    if (!TemLinha())
        return std::nullopt;
    const QString codigo = Tabela().asString(QStringLiteral("PlaCon"));
    const std::optional<ContaSnc> snc = LerContaSnc(Firma(), codigo);
    if (!snc)
        return std::nullopt;
    return ConflitoDaLinha{codigo, Tabela().asString(QStringLiteral("PlaTip")), snc->tipo};
}

void ManutencaoConversao::TornarContaSncIntermedia(const QString &codigo)
{
    MudarTipoContaSnc(Firma(), codigo, QStringLiteral("I"));
    PlanoSnc().refresh();
}

// --- the SNC chart -------------------------------------------------------------

QString TextoNaCaixa(const QString &texto, int tag)
{
    switch (tag) {
    case 1:
        return TitleCasePT(texto);
    case 2:
        return texto.left(1).toUpper() + texto.mid(1).toLower();
    case 3:
        return texto.toLower();
    default:
        return texto.toUpper();
    }
}

void ManutencaoConversao::MudarCaixaDaDescricao(int tag)
{
    db::Cursor &plano = PlanoSnc();
    if (!plano.isOpen() || plano.isEmpty())
        return;
    const QString novo = TextoNaCaixa(plano.asString(QStringLiteral("PlaDes")), tag);
    if (plano.state() == db::CursorState::Browse && !DM->Editar(plano))
        return;
    plano.setString(QStringLiteral("PlaDes"), novo);
}

bool ManutencaoConversao::NovaContaSnc()
{
    db::Cursor &plano = PlanoSnc();
    if (!plano.isOpen())
        return false;
    plano.insert();
    plano.setString(QStringLiteral("PlaTip"), QStringLiteral("M"));
    return true;
}

std::optional<ContaSncAApagar> ManutencaoConversao::ContaSncAApagarActual() const
{
    db::Cursor &plano = PlanoSnc();
    if (!plano.isOpen() || plano.isEmpty())
        return std::nullopt;
    const QString codigo = plano.asString(QStringLiteral("PlaCon"));
    return ContaSncAApagar{codigo, plano.asString(QStringLiteral("PlaDes")),
                           AvaliarApagarConta(plano.database(), Chart::Geral, codigo)};
}

bool ManutencaoConversao::ApagarContaSnc()
{
    return DM->Apagar(PlanoSnc());
}

// --- the run -------------------------------------------------------------------

bool ManutencaoConversao::FicheiroLigado() const
{
    return DM->DatabaseFirma.Connected();
}

ResultadoVerificacaoConversao ManutencaoConversao::Verificar(ui::Progress &notas, ui::Progress *barra)
{
    db::ControlsDisabled quietaTabela(Tabela());
    db::ControlsDisabled quietoPlano(PlanoSnc());
    Tabela().clearFilter();
    return VerificarTabelaConversao(Firma(), notas, barra);
}

bool ManutencaoConversao::AbrirExclusivo()
{
    return OpenFirmaDatabase(true);
}

std::optional<QString> ManutencaoConversao::PerguntaAntesDeAplicar(int firma, int ano)
{
    if (!DM->DatabaseComum.Connected())
        return std::nullopt;
    return PerguntaSegundaConversao(DM->DatabaseComum.database(), firma, ano, Firma());
}

ResultadoConversao ManutencaoConversao::Aplicar(OpcoesConversao opcoes, std::optional<AnoDaConversao> anoDaConversao,
                                                int limiteIntermedias, ui::Progress &notas,
                                                const ProgressosConversao &progressos)
{
    const QString ficheiro = DM->DatabaseFirma.resolvedFileName();
    if (anoDaConversao && DM->DatabaseComum.Connected()) {
        opcoes.ano = anoDaConversao->ano;
        opcoes.bloqueios = LerBloqueios(DM->DatabaseComum.database(), anoDaConversao->firma, anoDaConversao->ano);
    }
    // The run takes the file for itself.
    DM->DatabaseFirma.Disconnect();
    const ResultadoConversao r = AplicarConversao(ficheiro, opcoes, limiteIntermedias, notas, progressos);
    m_aplicadaNaoConcluida = r.aplicada;
    return r;
}

bool ManutencaoConversao::Concluir(int firma, int ano)
{
    db::Cursor &anos = DM->tbFirCtr;
    if (!m_aplicadaNaoConcluida || !anos.isOpen() || anos.isEmpty() ||
        anos.asInteger(QStringLiteral("FNumero")) != firma || anos.asInteger(QStringLiteral("FAno")) != ano)
        return false;
    const bool feito = ConcluirConversao(anos.database(), firma, ano);
    anos.refresh();
    if (feito)
        m_aplicadaNaoConcluida = false;
    return feito;
}

void ManutencaoConversao::Anular(ui::Progress *copia)
{
    const QString ficheiro = DM->DatabaseFirma.resolvedFileName();
    DM->DatabaseFirma.Disconnect();
    AnularConversao(ficheiro, copia);
    m_aplicadaNaoConcluida = false;
}
