#pragma once

#include "platform/types/money.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>

// One line of the movement exchange file: the fields of a PLA_MOV row.
struct LinhaFicheiroMov {
    QString MovCon;
    QString MovAna;
    QString MovCus;
    int MovMes = 0;
    int MovDia = 0;
    int MovDiario = 0;
    qint64 MovNint = 0;
    QString MovDes;
    int MovDesCod = 0;
    bool MovDeb = false;
    Money MovValor;
    QString MovTipo;
    bool MovErro = false;
    QDate MovDataLan; // invalid when the row has none
    QString MovSysDate;
    bool MovConvertedV7 = false;

    bool operator==(const LinhaFicheiroMov &) const = default;
};

// Every line has this many characters (bytes of windows-1252), then CR LF.
inline constexpr int kTamanhoLinhaMov = 152;

// "MOV_007_2014.asc".
QString NomeFicheiroMov(int firma, int ano);

// Appends the line, in windows-1252 and ended by CR LF, to `saida`; a
// control character in a text becomes a blank, so the line is one record.
// Returns the characters written as "?". Throws ErroExportacao when a
// value does not fit its column (a journal above 999, a number above
// 999999999, an amount of 10^12 or more), so that no file is written that
// the import would refuse.
int EscreverLinhaMov(QByteArray &saida, const LinhaFicheiroMov &linha);

// Reads one line (without its line end) of the file; `numero` (from 1)
// names it in the message. `ano` is the fiscal year whose month lengths
// check the day. Throws ErroImportacao naming what is wrong.
LinhaFicheiroMov LerLinhaMov(QByteArrayView bytes, qint64 numero, int ano);
