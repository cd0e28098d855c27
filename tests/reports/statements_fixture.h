#pragma once

// The statements' fixture: a company-year and its common file copied from
// the installation's templates, the previous year's file on demand, the
// Angolan chart, and years of documents.
#include "report_fixture.h"

#include "exchange/maintenance/copiar_tabelas_angola.h"
#include "reports/statements/demonstracao_tabela.h"
#include "reports/statements/form_mapa_demonstracao.h"

#include <QFile>

#include <random>

class StatementsTest : public ReportFixture
{
protected:
    static Money euros(qint64 cents) { return Money::fromCents(cents); }

    // The amounts of the row with this description (the first one).
    static std::pair<Money, Money> linha(const std::vector<LinhaDemonstracao> &linhas, const QString &descricao)
    {
        for (const LinhaDemonstracao &l : linhas)
            if (l.textos.last() == descricao)
                return {l.valor1, l.valor2};
        ADD_FAILURE() << "no row " << descricao.toStdString();
        return {};
    }

    void SetUp() override
    {
        ReportFixture::SetUp();
        if (HasFatalFailure())
            return;
        const QString ficheiroComum = pasta.filePath(QStringLiteral("UserDB/SNC_DbFirmas.abs"));
        ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs")), ficheiroComum));
        QFile(ficheiroComum).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        comum.open(ficheiroComum);
    }

    void TearDown() override
    {
        comum.close();
        anterior.close();
        ReportFixture::TearDown();
    }

    // The company on the Angolan chart, and the common file's balance
    // sheet and income statement by nature replaced by the Angolan ones.
    void paraAngola(db::Database &ficheiro)
    {
        ficheiro.renameTable(QStringLiteral("PLA_GER"), QStringLiteral("PLA_GER_PT"));
        ficheiro.renameTable(QStringLiteral("PLA_GER_AO"), QStringLiteral("PLA_GER"));
    }

    // A fresh company-year on the Angolan chart (the files of an earlier
    // case go away, the previous year's too), and the common file's tables
    // chosen replaced by the Angolan ones (`substituidas` of them).
    void firmaAngolana(EscolhaTabelasAngola tabelas, int substituidas)
    {
        firma.close();
        engine.reset();
        ASSERT_TRUE(QFile::remove(ficheiroFirma));
        ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma000.abs")), ficheiroFirma));
        QFile(ficheiroFirma).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        firma.open(ficheiroFirma);
        anterior.close();
        ASSERT_TRUE(QFile::remove(pasta.filePath(QStringLiteral("UserDB/007/SNC_Firma007_2023.abs"))));
        paraAngola(firma);
        ASSERT_EQ(
            CopiarTabelasAngola(comum, pasta.filePath(QStringLiteral("System/Data/Std_SNC_DbFirmas.abs")), tabelas),
            substituidas);
    }

    // The previous year's file of the company, from the same template.
    void abrirAnterior(bool angola)
    {
        const QString caminho = pasta.filePath(QStringLiteral("UserDB/007/SNC_Firma007_2023.abs"));
        ASSERT_TRUE(QFile::copy(pasta.filePath(QStringLiteral("System/Data/Std_SNC_Firma000.abs")), caminho));
        QFile(caminho).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        anterior.open(caminho);
        if (angola)
            paraAngola(anterior);
    }

    // Movement accounts for cash, banks and capital, which the template's
    // charts leave to the company.
    void contasDaFirma(db::Database &ficheiro, bool angola)
    {
        const QStringList contas = angola ? QStringList{QStringLiteral("511")}
                                          : QStringList{QStringLiteral("111"), QStringLiteral("121"),
                                                        QStringLiteral("511"), QStringLiteral("561")};
        for (const QString &c : contas)
            ficheiro.exec(
                QStringLiteral("INSERT OR IGNORE INTO PLA_GER (PlaTip, PlaCon, PlaDes) VALUES ('M', :c, 'x')"),
                {{QStringLiteral("c"), c}});
    }

    // The movement accounts of the classes 1 to 8 of a file's general
    // chart (the Angolan analytic class 9 stays apart), in code order.
    static QStringList contasDeMovimento(db::Database &ficheiro)
    {
        QStringList contas;
        for (const QVariantMap &r :
             ficheiro.query(QStringLiteral("SELECT PlaCon FROM PLA_GER WHERE PlaTip = 'M' AND substr(PlaCon, 1, 1) "
                                           "BETWEEN '1' AND '8' ORDER BY PlaCon")))
            contas << r.value(QStringLiteral("PlaCon")).toString();
        return contas;
    }

    // A year of balanced documents over every movement account of the
    // classes 1 to 8, posted by the balance engine, from a fixed seed.
    void anoAleatorio(db::Database &ficheiro, unsigned semente, int documentos)
    {
        const QStringList contas = contasDeMovimento(ficheiro);
        ASSERT_GT(contas.size(), 300);
        std::mt19937 gerador(semente);
        std::uniform_int_distribution<int> conta(0, int(contas.size()) - 1), linhas(1, 3), mes(0, 14);
        std::uniform_int_distribution<qint64> valor(1, 5000000);
        BalanceEngine motor(ficheiro);
        db::Transaction t(ficheiro);
        for (int d = 0; d < documentos; ++d) {
            const int m = mes(gerador);
            Money saldo;
            const int n = linhas(gerador);
            for (int i = 0; i <= n; ++i) {
                JournalLine l;
                l.MovCon = contas.at(conta(gerador));
                l.MovMes = m;
                if (i < n) {
                    l.MovValor = euros(valor(gerador));
                    l.MovDeb = gerador() % 2 == 0;
                    saldo += l.MovDeb ? l.MovValor : -l.MovValor;
                } else {
                    l.MovDeb = saldo.isNegative();
                    l.MovValor = saldo.abs();
                }
                ASSERT_FALSE(motor.IntegrarMovimento(l, false, false, false, AutoOpenedDescription).hasFailure());
            }
        }
        t.commit();
    }

    // The sources of a statement dialog: this common file and company-year.
    FontesDemonstracao fontes()
    {
        FontesDemonstracao f;
        f.comum = &comum;
        f.firma = &firma;
        f.contexto = contexto();
        return f;
    }

    PlanosDemonstracao planos(bool comAnterior)
    {
        PlanosDemonstracao p;
        p.actual = PlanoValores::Ler(firma);
        if (comAnterior)
            p.anterior = PlanoValores::Ler(anterior);
        return p;
    }

    void lancar(const char *conta, int mes, bool debito, qint64 centimos, qint64 documento)
    {
        post({QString::fromLatin1(conta), {}, {}, mes, debito, euros(centimos)}, documento);
    }

    db::Database comum;
    db::Database anterior;
};
