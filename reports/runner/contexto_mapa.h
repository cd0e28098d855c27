#pragma once

#include "reports/runner/report_files.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
namespace db
{
class Cursor;
class Database;
} // namespace db

// What a report is printed in: the open company-year and period, the
// user, the settings the report runner reads and the connections the
// report query runs on. The program builds it from the main window, the
// identity object, the application module and the database module, in
// ContextoMapaDoPrograma (reports/dialogs/dialogo_mapa.h) only; tests and
// report dialogs built without a main window fill one themselves.
struct ContextoMapa {
    // The open company-year and period; no company below 0.
    int firma = -1;
    QString nomeFirma;
    QString contribuinteFirma;
    int ano = 0;
    int mes = 0;
    QString utilizador;

    // Settings.
    QString pastaPrograma; // relative files hang from it (the current folder when empty)
    QString pastaDados;
    QString pastaSistema;
    QDateTime dataTrabalho;
    int estiloMapas = 0;
    MargensMapa margens;
    bool modoDevelop = false;
    bool editarMapa = false;        // developer toggle "Editar Mapa"
    bool mostrarResultados = false; // developer toggle "Mostar Resultados"

    // The database of a connection by its name ("dbFirma", "dbComum",
    // "DbNovoAno"); throws db::Error for one that is not connected. When
    // set, the report query runs on it; the program leaves it empty and
    // the query finds its connection in the database module by name.
    std::function<db::Database &(const QString &nome)> ligacao;
    // The company-year file is connected (the in-memory report tables
    // live on it): nothing is dropped otherwise.
    bool firmaLigada = true;
    // The chart cursors the layouts read as frxPlaGer .. frxSelPlaCus;
    // a null or closed one is left out.
    db::Cursor *tbPlaGer = nullptr;
    db::Cursor *tbPlaAna = nullptr;
    db::Cursor *tbPlaCus = nullptr;
    db::Cursor *tbSelPlaGer = nullptr;
    db::Cursor *tbSelPlaAna = nullptr;
    db::Cursor *tbSelPlaCus = nullptr;

    // The window the preview and the designer belong to.
    QWidget *janela = nullptr;
    // The progress window of a report query, with "Cancelar": shown once
    // the query has run `aposMs` (at once for 0), closed when `janela`
    // goes; `linhas` is told the rows read and says false when the user
    // cancels. Empty: no window and no cancel. The program's shows "A
    // obter os dados do mapa".
    struct ProgressoConsulta {
        std::shared_ptr<void> janela;
        std::function<bool(qint64 linhas)> linhas;
    };
    std::function<ProgressoConsulta(int aposMs)> progressoConsulta;

    // `relativo` below the program folder; an absolute path unchanged.
    QString ficheiro(const QString &relativo) const;
};
