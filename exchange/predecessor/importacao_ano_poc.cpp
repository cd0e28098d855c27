#include "exchange/predecessor/importacao_ano_poc.h"

#include "core/companies/criacao_firma.h"
#include "core/companies/ficheiro_em_construcao.h"
#include "core/schema/company_schema.h"
#include "exchange/conversao/tabela_conversao.h"
#include "exchange/predecessor/tabelas_poc.h"
#include "platform/db/database.h"
#include "platform/db/presence_lock.h"
#include "platform/db/statement.h"
#include "platform/db/transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

namespace
{

std::runtime_error falha(const QString &texto)
{
    return std::runtime_error(texto.toStdString());
}

// A code longer than its column would be cut and then name another
// account: the row is refused instead.
void exigirLargura(const TabelaPoc &tabela, int registo, const QString &conta, int largura)
{
    if (conta.size() > largura)
        throw dbf::Error(QStringLiteral("Registo %1 do ficheiro %2: a conta \"%3\" tem mais de %4 caracteres")
                             .arg(registo + 1)
                             .arg(QDir::toNativeSeparators(tabela.caminho()), conta)
                             .arg(largura));
}

// Runs the work of each record that is not deleted, counting it; a row
// that does not read or that the file refuses (a key found twice) is
// counted as an error and its message kept. An amount in fractions of a
// cent, which the books cannot hold, and any other database error stop
// the run.
template <class Trabalho>
void porLinha(const TabelaPoc &t, PassosTabelaPoc &passos, QStringList &erros, Trabalho &&trabalho)
{
    CadaRegistoPoc(t, passos, [&](int r) {
        try {
            trabalho(r);
        } catch (const dbf::FractionOfCentError &) {
            throw;
        } catch (const dbf::Error &e) {
            passos.Errar();
            erros << e.message();
        } catch (const db::Error &e) {
            if (e.kind() != db::Error::Kind::DuplicateKey)
                throw;
            passos.Errar();
            erros << e.message();
        }
    });
}

void importarPlanoGeral(const PlanoGeralPoc &t, db::Database &f, PassosTabelaPoc &passos, QStringList &erros)
{
    db::Statement procurar(f, QStringLiteral("SELECT rowid, PlaStatus, PlaTip FROM POC_Converte WHERE PlaConV7 = :c"));
    porLinha(t, passos, erros, [&](int r) {
        const ContaPoc c = t.ler(r);
        exigirLargura(t, r, c.PlaCon, 12);
        procurar.bind(":c", c.PlaCon);
        const bool existe = procurar.step();
        const qint64 id = existe ? procurar.asInteger(0) : 0;
        const qint64 estadoAntes = existe ? procurar.asInteger(1) : 0;
        const QString tipoModelo = existe ? procurar.asString(2) : QString();
        procurar.reset();
        if (existe && estadoAntes != EstadoPadrao)
            throw dbf::Error(QStringLiteral("Registo %1 do ficheiro %2: a conta \"%3\" já foi importada")
                                 .arg(r + 1)
                                 .arg(QDir::toNativeSeparators(t.caminho()), c.PlaCon));
        int estado =
            !existe ? EstadoImportadaNova : (tipoModelo != c.PlaTip ? EstadoImportadaOutroTipo : EstadoImportadaIgual);
        const bool temValor = !c.PlaTotDeb.isZero() || !c.PlaTotCre.isZero();
        bool importar = temValor;
        if (temValor && c.PlaTip == QLatin1String("I") && c.PlaCon.endsWith(QLatin1Char('0'))) {
            importar = false;
            estado = EstadoNaoConvertida;
        }
        const QVariantMap valores = {{QStringLiteral("PlaTip"), c.PlaTip},
                                     {QStringLiteral("PlaConV7"), c.PlaCon},
                                     {QStringLiteral("PlaAnaV7"), c.PlaAna},
                                     {QStringLiteral("PlaCusV7"), c.PlaCus},
                                     {QStringLiteral("PlaDesV7"), c.PlaDes},
                                     {QStringLiteral("PlaPais"), c.PlaPais},
                                     {QStringLiteral("PlaContrib"), c.PlaContrib},
                                     {QStringLiteral("PlaTotDeb"), QVariant::fromValue(c.PlaTotDeb)},
                                     {QStringLiteral("PlaTotCre"), QVariant::fromValue(c.PlaTotCre)},
                                     {QStringLiteral("PlaStatus"), estado},
                                     {QStringLiteral("PlaTemValor"), temValor},
                                     {QStringLiteral("PlaImportar"), importar}};
        if (existe)
            f.update(QStringLiteral("POC_Converte"), id, valores);
        else
            f.insert(QStringLiteral("POC_Converte"), valores);
    });
}

void importarContasPeriodos(const ContasPeriodosPoc &t, db::Database &f, const QString &tabela, const QString &prefixo,
                            PassosTabelaPoc &passos, QStringList &erros)
{
    const QString campoConta = prefixo + QStringLiteral("Con");
    db::Statement procurar(f, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :c").arg(tabela, campoConta));
    const QString debito = prefixo.toUpper() + QStringLiteral("DEB");
    const QString credito = prefixo.toUpper() + QStringLiteral("CRE");
    porLinha(t, passos, erros, [&](int r) {
        const ContaPeriodosPoc c = t.ler(r);
        exigirLargura(t, r, c.conta, 15);
        procurar.bind(":c", c.conta);
        const bool existe = procurar.step();
        procurar.reset();
        if (existe)
            throw dbf::Error(QStringLiteral("Registo %1 do ficheiro %2: a conta \"%3\" já existe")
                                 .arg(r + 1)
                                 .arg(QDir::toNativeSeparators(t.caminho()), c.conta));
        QVariantMap v = {{prefixo + QStringLiteral("Tip"), c.tipo},
                         {campoConta, c.conta},
                         {prefixo + QStringLiteral("Des"), c.descricao}};
        for (int p = 0; p < 16; ++p) {
            v.insert(debito + QString::number(p), QVariant::fromValue(c.debito[p]));
            v.insert(credito + QString::number(p), QVariant::fromValue(c.credito[p]));
        }
        f.insert(tabela, v);
    });
}

} // namespace

int ResultadoImportacaoPoc::totalErrados() const
{
    int n = 0;
    for (int e : errados)
        n += e;
    return n;
}

QString ResultadoImportacaoPoc::listaErros(int maximo) const
{
    const int mostrados = std::min<int>(int(erros.size()), maximo);
    QString lista = erros.mid(0, mostrados).join(QStringLiteral("\r\n"));
    if (erros.size() > mostrados)
        lista += QStringLiteral("\r\n... e mais %1").arg(erros.size() - mostrados);
    return lista;
}

void CopiarMovimentosPoc(const MovimentosPoc &t, db::Database &f, PassosTabelaPoc &passos, QStringList &erros)
{
    porLinha(t, passos, erros, [&](int r) {
        const MovimentoPoc m = t.ler(r);
        exigirLargura(t, r, m.MovCon, 15);
        exigirLargura(t, r, m.MovAna, 15);
        exigirLargura(t, r, m.MovCus, 15);
        f.insert(QStringLiteral("PLA_MOV"), {{QStringLiteral("MovCon"), m.MovCon},
                                             {QStringLiteral("MovAna"), m.MovAna},
                                             {QStringLiteral("MovCus"), m.MovCus},
                                             {QStringLiteral("MovMes"), m.MovMes},
                                             {QStringLiteral("MovDia"), m.MovDia},
                                             {QStringLiteral("MovDiario"), m.MovDiario},
                                             {QStringLiteral("MovNint"), m.MovNint},
                                             {QStringLiteral("MovDes"), m.MovDes},
                                             {QStringLiteral("MovDeb"), m.MovDeb},
                                             {QStringLiteral("MovValor"), QVariant::fromValue(m.MovValor)},
                                             {QStringLiteral("MovTipo"), m.MovTipo},
                                             {QStringLiteral("MovErro"), m.MovErro},
                                             {QStringLiteral("MovDataLan"), m.MovDataLan},
                                             {QStringLiteral("MovSysDate"), m.MovSysDate}});
    });
}

ResultadoImportacaoPoc ImportarAnoPoc(const QString &pastaAntiga, const QString &ficheiro, const QString &modelo,
                                      db::Database &comum, int firma, int ano,
                                      const std::array<bool, TabelasAnoPoc> &tabelas, ProgressoTabelasPoc &progresso)
{
    // Every file is opened and checked before anything is made.
    std::unique_ptr<MovimentosPoc> movimentos;
    std::unique_ptr<PlanoGeralPoc> plano;
    std::unique_ptr<PlanoAnaliticoPoc> analitico;
    std::unique_ptr<CentrosCustoPoc> custos;
    if (tabelas[TabMovimentos])
        movimentos = std::make_unique<MovimentosPoc>(pastaAntiga);
    if (tabelas[TabPlanoGeral])
        plano = std::make_unique<PlanoGeralPoc>(pastaAntiga);
    if (tabelas[TabPlanoAnalitico])
        analitico = std::make_unique<PlanoAnaliticoPoc>(pastaAntiga);
    if (tabelas[TabCentrosCusto])
        custos = std::make_unique<CentrosCustoPoc>(pastaAntiga);

    const bool existia = QFileInfo::exists(ficheiro);
    if (!existia && !QFileInfo(modelo).isFile())
        throw falha(QStringLiteral("Não foi encontrado o modelo da base de dados da firma:\r\n   ") +
                    QDir::toNativeSeparators(modelo));
    ResultadoImportacaoPoc r;
    // An existing file is held exclusively until it is replaced.
    db::Database actual;
    FicheiroEmConstrucao construcao(ficheiro);
    {
        if (existia) {
            actual.open(ficheiro, db::OpenMode::Exclusive);
            actual.snapshotTo(construcao.preparado());
        } else {
            construcao.copiar(modelo);
        }
        {
            db::Database novo;
            novo.open(construcao.caminho(), db::OpenMode::Exclusive);
            novo.registerSchema(companyTables());
            db::Transaction transaccao(novo);
            auto tabela = [&](int indice, const TabelaPoc *t, auto &&importar) {
                if (!t)
                    return;
                PassosTabelaPoc passos(progresso, indice, t->registos());
                importar(passos);
                passos.Terminar();
                r.lidos[indice] = passos.contagem();
                r.errados[indice] = passos.erros();
            };
            tabela(TabMovimentos, movimentos.get(),
                   [&](PassosTabelaPoc &p) { CopiarMovimentosPoc(*movimentos, novo, p, r.erros); });
            tabela(TabPlanoGeral, plano.get(),
                   [&](PassosTabelaPoc &p) { importarPlanoGeral(*plano, novo, p, r.erros); });
            tabela(TabPlanoAnalitico, analitico.get(), [&](PassosTabelaPoc &p) {
                importarContasPeriodos(*analitico, novo, QStringLiteral("PLA_ANA"), QStringLiteral("Ana"), p, r.erros);
            });
            tabela(TabCentrosCusto, custos.get(), [&](PassosTabelaPoc &p) {
                importarContasPeriodos(*custos, novo, QStringLiteral("PLA_CUS"), QStringLiteral("Cus"), p, r.erros);
            });
            transaccao.commit();
        }

        // The mark and the file go together: the mark is committed only
        // once the file is in place. The lines just read are in POC codes,
        // whatever an earlier conversion of the year left in the mark.
        db::Transaction marca(comum);
        comum.exec(
            QStringLiteral("UPDATE FirmasControl SET FImportada = 1, FConvertida = 0 WHERE FNumero = :f AND FAno = :a"),
            {{QStringLiteral("f"), firma}, {QStringLiteral("a"), ano}});
        construcao.colocar(existia);
        actual.close();
        try {
            marca.commit();
        } catch (...) {
            if (!existia)
                RemoverFicheiroFeito(ficheiro);
            throw;
        }
    }
    return r;
}
