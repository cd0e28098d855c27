#pragma once

// A seeded data folder with the common database open in the database
// module, the ledger's deletion of a period registered, and helpers that
// make company-years as the new-company dialog does.
#include "core/companies/criacao_firma.h"
#include "core/companies/manutencao_firma.h"
#include "core/database/funcs_snc.h"
#include "database_test_fixture.h"
#include "ledger/journal/apagar_movimentos_mes.h"

#include <QFileInfo>

class CompaniesTest : public DatabaseModuleTest
{
protected:
    void SetUp() override
    {
        DatabaseModuleTest::SetUp();
        ASSERT_TRUE(OpenComunTables());
        RegistarApagarMovimentosDoMes();
    }
    void TearDown() override
    {
        RegistarAccaoApagarMovimentosDoMes({});
        DatabaseModuleTest::TearDown();
    }

    db::Database &comum() { return module->DatabaseComum.database(); }

    // A new company (or a new year of one) through the dialog's save.
    ResultadoFirmaNova criar(int numero, int ano, PaisPlano pais = PaisPlano::Angola,
                             ConteudoPlano conteudo = ConteudoPlano::Normal,
                             const QString &nome = QStringLiteral("Firma"))
    {
        db::Cursor &firmas = module->tbFirmas;
        if (firmas.locate({QStringLiteral("FirNumero")}, {numero})) {
            firmas.edit();
        } else {
            firmas.insert();
            firmas.setValue(QStringLiteral("FirNome"), nome);
            firmas.setValue(QStringLiteral("FirContrib"), qlonglong(123456789));
        }
        PedidoFirmaNova pedido;
        pedido.numero = numero;
        pedido.ano = ano;
        pedido.pais = pais;
        pedido.conteudo = conteudo;
        const ResultadoFirmaNova r = GravarFirmaNova(comum(), firmas, pedido);
        if (firmas.state() != db::CursorState::Browse)
            firmas.cancel();
        module->tbFirCtr.refresh();
        return r;
    }

    // Puts the module's lists on a company and year.
    void escolher(int numero, int ano)
    {
        ASSERT_TRUE(module->tbFirmas.locate({QStringLiteral("FirNumero")}, {numero}));
        ASSERT_TRUE(module->tbFirCtr.findKey({numero, ano}));
    }

    qint64 contar(db::Database &d, const QString &sql, const QVariantMap &p = {})
    {
        return d.scalar(sql, p).toLongLong();
    }

    bool existe(const QString &relativo) const { return QFileInfo::exists(path(relativo)); }
};
