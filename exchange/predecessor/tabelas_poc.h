#pragma once

#include "exchange/predecessor/progresso_poc.h"
#include "platform/dbf/dbf_reader.h"
#include "platform/types/money.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>

// The dBase tables that the predecessor program PelkoPoc leaves in its user
// folder (POC_FIR, POC_DIA, POC_LAN) and in the folder of each company and
// year (POC_MOV, POC_PLA, POC_ANA, POC_CUS). Each reader checks the whole
// file when it opens it (its fields, their types, its length, its memo
// file) and throws dbf::Error with a message for the user when the file
// cannot serve; a row whose values do not read throws dbf::Error naming
// the record, so that the import can skip it and count it. Text is
// decoded from the file's code page here.

// How a field must read.
enum class TipoCampoPoc {
    Texto,   // 'C'
    Inteiro, // 'N' or 'F' without decimals, or 'C' holding digits
    Valor,   // 'N' or 'F'
    Logico,  // 'L'
    Data,    // 'D'
};

struct CampoPoc {
    QString nome;
    TipoCampoPoc tipo;
};

// One table of the predecessor: the file, opened and checked.
class TabelaPoc
{
public:
    // `pasta` and `nome` ("POC_MOV.DBF") are joined; the name is found in
    // any letter case, as the predecessor ran on a file system without it.
    TabelaPoc(const QString &pasta, const QString &nome, const QList<CampoPoc> &campos);
    virtual ~TabelaPoc();
    TabelaPoc(const TabelaPoc &) = delete;
    TabelaPoc &operator=(const TabelaPoc &) = delete;

    const QString &caminho() const { return m_caminho; }
    int registos() const;
    // Loads the record; a deleted record is passed over by the imports.
    bool apagado(int registo) const;

protected:
    const dbf::Reader &leitor() const { return *m_leitor; }
    // The index of a field checked at opening.
    int campo(const QString &nome) const;
    QString texto(int registo, const QString &nome) const;
    qint64 inteiro(int registo, const QString &nome) const; // blank throws
    qint64 inteiroOuZero(int registo, const QString &nome) const;
    Money valor(int registo, const QString &nome) const;
    bool logico(int registo, const QString &nome) const;
    QDate data(int registo, const QString &nome) const;
    [[noreturn]] void falha(int registo, const QString &nome, const QString &oque) const;

private:
    QString m_caminho;
    std::unique_ptr<dbf::Reader> m_leitor;
    QHash<QString, int> m_campos; // by upper-case name
};

// Runs `trabalho(registo)` for each record of `t` that is not deleted,
// counting it in `passos`.
template <class Trabalho> void CadaRegistoPoc(const TabelaPoc &t, PassosTabelaPoc &passos, Trabalho &&trabalho)
{
    for (int r = 0; r < t.registos(); ++r) {
        if (t.apagado(r))
            continue;
        passos.Contar();
        trabalho(r);
    }
}

// The path of `nome` in `pasta`, in whatever letter case the file has; the
// name as given when there is no such file.
QString FicheiroPoc(const QString &pasta, const QString &nome);

// --- the company-year's tables ----------------------------------------------

// A journal line of POC_MOV.DBF, as PLA_MOV takes it.
struct MovimentoPoc {
    QString MovCon;
    QString MovAna;
    QString MovCus;
    int MovMes = 0;
    int MovDia = 0;
    qint64 MovDiario = 0;
    qint64 MovNint = 0;
    QString MovDes;
    bool MovDeb = false;
    Money MovValor;
    QString MovTipo;
    bool MovErro = false;
    QDate MovDataLan;
    QString MovSysDate;
};

class MovimentosPoc : public TabelaPoc
{
public:
    static constexpr const char *Nome = "POC_MOV.DBF";
    explicit MovimentosPoc(const QString &pasta);
    // MovDat must be four digits, period (0 to 15) then a day that the
    // period has.
    MovimentoPoc ler(int registo) const;
};

// An account of POC_PLA.DBF, with its period columns summed.
struct ContaPoc {
    QString PlaTip;
    QString PlaCon;
    QString PlaAna;
    QString PlaCus;
    QString PlaDes;
    QString PlaPais;
    qint64 PlaContrib = 0; // the first nine digits
    Money PlaTotDeb;
    Money PlaTotCre;
};

class PlanoGeralPoc : public TabelaPoc
{
public:
    static constexpr const char *Nome = "POC_PLA.DBF";
    explicit PlanoGeralPoc(const QString &pasta);
    ContaPoc ler(int registo) const;
};

// An account of the analytic chart (POC_ANA.DBF) or of the cost centres
// (POC_CUS.DBF), with its sixteen debit and credit columns.
struct ContaPeriodosPoc {
    QString tipo;
    QString conta;
    QString descricao;
    std::array<Money, 16> debito{};
    std::array<Money, 16> credito{};
};

class ContasPeriodosPoc : public TabelaPoc
{
public:
    // `prefixo` is "Ana" or "Cus": AnaTip, AnaCon, AnaDes, AnaDeb0...
    ContasPeriodosPoc(const QString &pasta, const QString &nome, const QString &prefixo);
    ContaPeriodosPoc ler(int registo) const;

private:
    QString m_prefixo;
};

class PlanoAnaliticoPoc : public ContasPeriodosPoc
{
public:
    static constexpr const char *Nome = "POC_ANA.DBF";
    explicit PlanoAnaliticoPoc(const QString &pasta);
};

class CentrosCustoPoc : public ContasPeriodosPoc
{
public:
    static constexpr const char *Nome = "POC_CUS.DBF";
    explicit CentrosCustoPoc(const QString &pasta);
};

// --- the user folder's tables -----------------------------------------------

// A company and year of POC_FIR.DBF.
struct FirmaPoc {
    qint64 FNUM = 0;
    qint64 FANO = 0;
    qint64 FMES = 0;
    qint64 FCONT = 0;
    QString FNOME;
    QString FMORA;
    QString FLOCA;
    QString FPAIS;
    QString FCRC_LOC;
    QString FCRC_NUM;
    qint64 FANOFISCAL = 0;
    std::array<bool, 15> FBL{}; // FBL00 to FBL14
    bool FBLANO = false;
    QString FOBS1;
    QString FOBS2;
};

class FirmasPoc : public TabelaPoc
{
public:
    static constexpr const char *Nome = "POC_FIR.DBF";
    explicit FirmasPoc(const QString &pasta);
    FirmaPoc ler(int registo) const;
};

// The journals of POC_DIA.DBF: a journal's code is its record number.
class DiariosPoc : public TabelaPoc
{
public:
    static constexpr const char *Nome = "POC_DIA.DBF";
    explicit DiariosPoc(const QString &pasta);
    QString descricao(int registo) const;
};

// A movement type of POC_LAN.DBF.
struct TipoMovimentoPoc {
    qint64 LaCodigo = 0;
    QString LaDescri;
    bool LaAuto = false;
    QString LaContas;
    qint64 LaPerIva = 0;
    QString LaConIva;
    bool LaIva50 = false;
};

class TiposMovimentoPoc : public TabelaPoc
{
public:
    static constexpr const char *Nome = "POC_LAN.DBF";
    explicit TiposMovimentoPoc(const QString &pasta);
    TipoMovimentoPoc ler(int registo) const;
};
