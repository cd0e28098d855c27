/*
 * Builds the predecessor's files for the tests. MovPoc() and ContaPlaPoc() turn a few arguments
 * into rows, EscreverDbf() writes rows under one of the field lists below, and PastaAnoPoc() gives
 * the folder they go into, which must exist before the writing. ContarNoCabecalho() comes last, as
 * it alters a finished file. The field lists are shared constants, so a test that wants a wrong
 * layout changes a copy.
 */
#pragma once

// A predecessor installation written by the test: the dBase tables of its
// user folder and of its company-years, in the predecessor's layout, with
// shapelib. Rows are given by field name; a field left out is blank.
#include "platform/dbf/dbf_writer.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

using LinhaDbf = QMap<QString, QString>;

// Replaces the file if it is there. Values are looked up by field name, so a key that matches no
// field is dropped without notice, and a misspelt one shows up as a blank in the table. Since the
// function returns void, a failed assertion leaves this function but not the test that called it.
inline void EscreverDbf(const QString &caminho, const QList<dbf::Field> &campos, const QList<LinhaDbf> &linhas,
                        CodePage pagina = CodePage::Windows1252)
{
    // QFile::rename() does not overwrite, so a file left from an earlier call would make the
    // rename below fail.
    QFile::remove(caminho);
    {
        // The inner block destroys the writer, and with it the open file, before the rename.
        dbf::Writer w(caminho, campos, pagina);
        for (const LinhaDbf &l : linhas) {
            QStringList valores;
            // The values must follow the order of the fields; value() gives an empty string for a
            // name the row does not have.
            for (const dbf::Field &c : campos)
                valores << l.value(c.name);
            w.append(valores);
        }
    }
    // shapelib names the file in lower case; the predecessor's are upper case.
    const QString escrito = caminho.left(caminho.size() - 4) + QStringLiteral(".dbf");
    // Cuts four characters, so the path has to end in a dot and three letters: POC_MOV.DBF was
    // written as POC_MOV.dbf and gets its upper case back here.
    if (escrito != caminho) {
        ASSERT_TRUE(QFile::rename(escrito, caminho));
    }
}

// Appends a debit and a credit field for each of the periods 0 to 15, 32 fields in all, in pairs:
// PlaDeb0, PlaCre0, PlaDeb1 and so on to PlaCre15. The list comes in by value, so the caller's own
// is untouched.
inline QList<dbf::Field> CamposComPeriodos(QList<dbf::Field> campos, const QString &debito, const QString &credito)
{
    for (int p = 0; p < 16; ++p) {
        campos << dbf::Field{debito + QString::number(p), 'N', 15, 2};
        campos << dbf::Field{credito + QString::number(p), 'N', 15, 2};
    }
    return campos;
}

// The predecessor's layout.
inline const QList<dbf::Field> kCamposMov = {
    {"MovCon", 'C', 15, 0},    {"MovAna", 'C', 15, 0}, {"MovCus", 'C', 15, 0}, {"MovDat", 'C', 4, 0},
    {"MovDia", 'N', 3, 0},     {"MovInt", 'N', 8, 0},  {"MovDes", 'C', 30, 0}, {"MovDeb", 'L', 1, 0},
    {"MovEuro", 'N', 15, 2},   {"MovTip", 'C', 1, 0},  {"MovErro", 'L', 1, 0}, {"MovDataLan", 'D', 8, 0},
    {"MovSysDate", 'C', 22, 0}};
// The order counts for the tests: in the journal list above, MovDeb is at index 7 and MovSysDate
// is last, and tests replace or remove them by position.
inline const QList<dbf::Field> kCamposPla = CamposComPeriodos({{"PlaTip", 'C', 1, 0},
                                                               {"PlaCon", 'C', 12, 0},
                                                               {"PlaAna", 'C', 12, 0},
                                                               {"PlaCus", 'C', 15, 0},
                                                               {"PlaDes", 'C', 25, 0},
                                                               {"PlaPais", 'C', 3, 0},
                                                               {"PlaContrib", 'C', 12, 0}},
                                                              QStringLiteral("PlaDeb"), QStringLiteral("PlaCre"));
inline const QList<dbf::Field> kCamposAna =
    CamposComPeriodos({{"AnaTip", 'C', 1, 0}, {"AnaCon", 'C', 15, 0}, {"AnaDes", 'C', 30, 0}}, QStringLiteral("AnaDeb"),
                      QStringLiteral("AnaCre"));
inline const QList<dbf::Field> kCamposCus =
    CamposComPeriodos({{"CusTip", 'C', 1, 0}, {"CusCon", 'C', 15, 0}, {"CusDes", 'C', 30, 0}}, QStringLiteral("CusDeb"),
                      QStringLiteral("CusCre"));
// Built by a function run once, because the flags FBL00 to FBL14 are added in a loop: 14 named
// fields and 15 flags make 29. The number is padded to two digits, so period 3 is FBL03.
inline const QList<dbf::Field> kCamposFir = [] {
    QList<dbf::Field> c = {{"FNUM", 'N', 3, 0},      {"FANO", 'N', 4, 0},       {"FMES", 'N', 2, 0},
                           {"FCONT", 'N', 9, 0},     {"FNOME", 'C', 50, 0},     {"FMORA", 'C', 50, 0},
                           {"FLOCA", 'C', 30, 0},    {"FPAIS", 'C', 2, 0},      {"FCRC_LOC", 'C', 30, 0},
                           {"FCRC_NUM", 'C', 10, 0}, {"FANOFISCAL", 'N', 2, 0}, {"FBLANO", 'L', 1, 0},
                           {"FOBS1", 'C', 60, 0},    {"FOBS2", 'C', 60, 0}};
    for (int p = 0; p <= 14; ++p)
        c << dbf::Field{QStringLiteral("FBL%1").arg(p, 2, 10, QLatin1Char('0')), 'L', 1, 0};
    return c;
}();
inline const QList<dbf::Field> kCamposDia = {{"DIADES", 'C', 30, 0}};
inline const QList<dbf::Field> kCamposLan = {
    {"LaCodigo", 'N', 3, 0}, {"LaDescri", 'C', 30, 0}, {"LaAuto", 'L', 1, 0}, {"LaContas", 'C', 15, 0},
    {"LaPerIva", 'N', 2, 0}, {"LaConIva", 'C', 15, 0}, {"LaIva50", 'L', 1, 0}};

// A journal line of POC_MOV.DBF.
inline LinhaDbf MovPoc(const QString &conta, const QString &mmdd, int diario, int numero, bool debito,
                       const QString &valor, const QString &descricao = QStringLiteral("Lançamento"))
{
    return {{"MovCon", conta},
            {"MovDat", mmdd},
            {"MovDia", QString::number(diario)},
            {"MovInt", QString::number(numero)},
            {"MovDes", descricao},
            {"MovDeb", debito ? QStringLiteral("T") : QStringLiteral("F")},
            {"MovEuro", valor},
            {"MovTip", debito ? QStringLiteral("1") : QStringLiteral("2")},
            {"MovErro", QStringLiteral("F")},
            {"MovDataLan", QStringLiteral("20090115")},
            {"MovSysDate", QStringLiteral("15-01-2009 10:00:00")}};
}

// An account of POC_PLA.DBF with a debit and a credit in one period.
inline LinhaDbf ContaPlaPoc(const QString &tipo, const QString &conta, const QString &descricao,
                            const QString &debito = QString(), const QString &credito = QString(), int periodo = 1)
{
    return {{"PlaTip", tipo},
            {"PlaCon", conta},
            {"PlaDes", descricao},
            {"PlaPais", QStringLiteral("PT")},
            {"PlaDeb" + QString::number(periodo), debito},
            {"PlaCre" + QString::number(periodo), credito}};
}

// Sets the record count of a dBase file's header.
inline void ContarNoCabecalho(const QString &ficheiro, quint32 registos)
{
    // ReadWrite keeps the contents; opening for writing alone would empty the file.
    QFile f(ficheiro);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // The dBase header holds the record count in bytes 4 to 7, lowest byte first, so a count of 1
    // is written as 01 00 00 00.
    ASSERT_TRUE(f.seek(4));
    const char bytes[4] = {char(registos & 0xFF), char((registos >> 8) & 0xFF), char((registos >> 16) & 0xFF),
                           char(registos >> 24)};
    ASSERT_EQ(f.write(bytes, 4), 4);
}

// The folder of a company-year below the user folder.
inline QString PastaAnoPoc(const QString &pastaUser, int firma, int ano)
{
    const QString pasta =
        QStringLiteral("%1/%2/%3").arg(pastaUser).arg(firma, 3, 10, QLatin1Char('0')).arg(ano, 4, 10, QLatin1Char('0'));
    QDir().mkpath(pasta);
    return pasta;
}
