#include "exchange/predecessor/importacao_firmas_poc.h"

#include "core/database/program_paths.h"
#include "core/schema/common_schema.h"
#include "exchange/predecessor/tabelas_poc.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QFileInfo>
#include <QHash>

#include <memory>

namespace
{

const char *const kTabelas[TabelasFirmasPoc] = {"Firmas", "FirmasControl", "Tab_Diarios", "Tab_Lanca"};

// How the messages name each table.
const char *const kNomesExclusivo[TabelasFirmasPoc] = {"o ficheiro principal de Firmas",
                                                       "o ficheiro de Controle de Firmas", "a Tabela de Diários",
                                                       "a Tabela de Movimentos"};
const char *const kNomesApagar[TabelasFirmasPoc] = {"do ficheiro principal de Firmas",
                                                    "do ficheiro de Controle de Firmas", "da Tabela de Diários",
                                                    "da Tabela de Movimentos"};

const QString kConselho =
    QStringLiteral("\r\n\r\nAssegure-se que nenhum utilizador está a usar o programa e tente novamente.\r\n\r\nA "
                   "operação vai ser cancelada.");

void esvaziar(db::Database &comum, int tabela)
{
    try {
        comum.emptyTable(QLatin1String(kTabelas[tabela]));
    } catch (const db::Error &) {
        throw ErroTabelaComum(TextoNaoEsvaziada(tabela));
    }
}

void importarFirmas(db::Database &comum, const FirmasPoc &t, PassosTabelaPoc &passos)
{
    db::Statement procurar(comum, QStringLiteral("SELECT rowid, FirAnoCorr FROM Firmas WHERE FirNumero = :n"));
    CadaRegistoPoc(t, passos, [&](int r) {
        const FirmaPoc f = t.ler(r);
        procurar.bind(":n", f.FNUM);
        const bool existe = procurar.step();
        const qint64 id = existe ? procurar.asInteger(0) : 0;
        const qint64 anoCorrente = existe ? procurar.asInteger(1) : 0;
        procurar.reset();
        // Each company ends with the data of its latest year.
        if (existe && anoCorrente >= f.FANO)
            return;
        const QVariantMap v = {
            {QStringLiteral("FirNumero"), f.FNUM},
            {QStringLiteral("FirAnoCorr"), f.FANO},
            {QStringLiteral("FirMesCorr"), f.FMES},
            {QStringLiteral("FirContrib"), f.FCONT},
            {QStringLiteral("FirNome"), f.FNOME},
            {QStringLiteral("FirMorada"), f.FMORA},
            {QStringLiteral("FirLocal"), f.FLOCA},
            {QStringLiteral("FirPais"), f.FPAIS},
            {QStringLiteral("FirCrcLoc"), f.FCRC_LOC},
            {QStringLiteral("FirCrcNum"), f.FCRC_NUM},
            {QStringLiteral("FirComent"),
             QStringLiteral("*** Firma importada da versão 7 ***\r\n-----------------------------------\r\n")}};
        if (existe)
            comum.update(QStringLiteral("Firmas"), id, v);
        else
            comum.insert(QStringLiteral("Firmas"), v);
    });
}

// The import and conversion marks of the years whose file this program
// already holds: the old program cannot know them, and a year imported but
// not converted must still be offered its conversion.
struct MarcasAno {
    bool importada = false;
    bool convertida = false;
};
using ChaveAno = QPair<qint64, qint64>;

QHash<ChaveAno, MarcasAno> marcasComFicheiro(db::Database &comum)
{
    QHash<ChaveAno, MarcasAno> marcas;
    for (const QVariantMap &l : comum.query(QStringLiteral(
             "SELECT FNumero, FAno, FImportada, FConvertida FROM FirmasControl WHERE FImportada OR FConvertida"))) {
        const qint64 firma = l.value(QStringLiteral("FNumero")).toLongLong();
        const qint64 ano = l.value(QStringLiteral("FAno")).toLongLong();
        if (QFileInfo::exists(NaPastaDoPrograma(FicheiroFirmaAno(int(firma), int(ano)))))
            marcas.insert({firma, ano}, {l.value(QStringLiteral("FImportada")).toBool(),
                                         l.value(QStringLiteral("FConvertida")).toBool()});
    }
    return marcas;
}

void importarControle(db::Database &comum, const FirmasPoc &t, const QHash<ChaveAno, MarcasAno> &marcas,
                      PassosTabelaPoc &passos)
{
    db::Statement procurar(comum, QStringLiteral("SELECT 1 FROM FirmasControl WHERE FNumero = :n AND FAno = :a"));
    CadaRegistoPoc(t, passos, [&](int r) {
        const FirmaPoc f = t.ler(r);
        procurar.bind(":n", f.FNUM).bind(":a", f.FANO);
        const bool existe = procurar.step();
        procurar.reset();
        if (existe)
            return;
        const MarcasAno m = marcas.value({f.FNUM, f.FANO});
        QVariantMap v = {{QStringLiteral("FNumero"), f.FNUM},
                         {QStringLiteral("FContrib"), f.FCONT},
                         {QStringLiteral("FAno"), f.FANO},
                         {QStringLiteral("FMes"), f.FMES},
                         {QStringLiteral("FAnoFiscal"), f.FANOFISCAL},
                         {QStringLiteral("FBLANO"), f.FBLANO},
                         {QStringLiteral("FApagada"), false},
                         {QStringLiteral("FImportada"), m.importada},
                         {QStringLiteral("FConvertida"), m.convertida},
                         {QStringLiteral("FComent"),
                          QStringLiteral("*** Ano importado da versão 7 ***\r\n---------------------------------\r\n") +
                              f.FOBS1 + QStringLiteral("\r\n") + f.FOBS2 + QStringLiteral("\r\n")}};
        for (int p = 0; p <= 14; ++p)
            v.insert(QStringLiteral("FBL%1").arg(p, 2, 10, QLatin1Char('0')), f.FBL[p]);
        comum.insert(QStringLiteral("FirmasControl"), v);
    });
}

void importarDiarios(db::Database &comum, const DiariosPoc &t, PassosTabelaPoc &passos)
{
    CadaRegistoPoc(t, passos, [&](int r) {
        const QString descricao = t.descricao(r);
        // The code is the record's number: a row without a description
        // leaves its code free.
        if (descricao.isEmpty())
            return;
        comum.insert(QStringLiteral("Tab_Diarios"),
                     {{QStringLiteral("DiaCod"), r + 1}, {QStringLiteral("DiaDes"), descricao}});
    });
}

void importarTiposMovimento(db::Database &comum, const TiposMovimentoPoc &t, PassosTabelaPoc &passos)
{
    CadaRegistoPoc(t, passos, [&](int r) {
        const TipoMovimentoPoc m = t.ler(r);
        try {
            comum.insert(QStringLiteral("Tab_Lanca"), {{QStringLiteral("LanCodigo"), m.LaCodigo},
                                                       {QStringLiteral("LanDescri"), m.LaDescri},
                                                       {QStringLiteral("LanComent"), m.LaDescri},
                                                       {QStringLiteral("LanAuto"), m.LaAuto},
                                                       {QStringLiteral("LanMulti"), false},
                                                       {QStringLiteral("LanConta1"), m.LaContas},
                                                       {QStringLiteral("LanPerIva1"), m.LaPerIva},
                                                       {QStringLiteral("LanContaIva1"), m.LaConIva},
                                                       {QStringLiteral("LanIva50"), m.LaIva50}});
        } catch (const db::Error &e) {
            if (e.kind() != db::Error::Kind::DuplicateKey)
                throw;
            throw dbf::Error(QStringLiteral("Registo %1 do ficheiro %2: o tipo de movimento %3 aparece mais de uma "
                                            "vez")
                                 .arg(r + 1)
                                 .arg(t.caminho())
                                 .arg(m.LaCodigo));
        }
    });
}

} // namespace

QString TextoSemAcessoExclusivo(int tabela)
{
    return QStringLiteral("Não foi possível abrir %1 em modo exclusivo !")
               .arg(QString::fromUtf8(kNomesExclusivo[tabela])) +
           kConselho;
}

QString TextoNaoEsvaziada(int tabela)
{
    return QStringLiteral("Não foi possível apagar os registos %1 !").arg(QString::fromUtf8(kNomesApagar[tabela])) +
           kConselho;
}

std::array<int, TabelasFirmasPoc> ImportarFirmasPoc(db::Database &comum, const QString &pasta,
                                                    const std::array<bool, TabelasFirmasPoc> &tabelas,
                                                    ProgressoTabelasPoc &progresso)
{
    // Every file is opened and checked before anything changes.
    std::unique_ptr<FirmasPoc> firmas;
    std::unique_ptr<DiariosPoc> diarios;
    std::unique_ptr<TiposMovimentoPoc> tipos;
    if (tabelas[TabFirmas] || tabelas[TabControle])
        firmas = std::make_unique<FirmasPoc>(pasta);
    if (tabelas[TabDiarios])
        diarios = std::make_unique<DiariosPoc>(pasta);
    if (tabelas[TabTiposMovimento])
        tipos = std::make_unique<TiposMovimentoPoc>(pasta);

    comum.registerSchema(commonTables());
    std::array<int, TabelasFirmasPoc> lidos{};
    db::Transaction transaccao(comum);
    auto parte = [&](int tabela, const TabelaPoc &t, auto &&importar) {
        PassosTabelaPoc passos(progresso, tabela, t.registos());
        esvaziar(comum, tabela);
        importar(passos);
        passos.Terminar();
        lidos[tabela] = passos.contagem();
    };
    if (tabelas[TabFirmas])
        parte(TabFirmas, *firmas, [&](PassosTabelaPoc &p) { importarFirmas(comum, *firmas, p); });
    if (tabelas[TabControle]) {
        const QHash<ChaveAno, MarcasAno> marcas = marcasComFicheiro(comum);
        parte(TabControle, *firmas, [&](PassosTabelaPoc &p) { importarControle(comum, *firmas, marcas, p); });
    }
    if (tabelas[TabDiarios])
        parte(TabDiarios, *diarios, [&](PassosTabelaPoc &p) { importarDiarios(comum, *diarios, p); });
    if (tabelas[TabTiposMovimento])
        parte(TabTiposMovimento, *tipos, [&](PassosTabelaPoc &p) { importarTiposMovimento(comum, *tipos, p); });
    transaccao.commit();
    return lidos;
}
