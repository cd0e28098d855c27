#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
struct ServidorDescargas;

// The remote-support dialog: starts the maker's remote-support program,
// downloading it (with its signature) into "System/Data" first when it
// is not installed. The program is started only when its signature
// verifies, every time, whether it was just downloaded or not.
class TAcessoRemoto : public QDialog
{
    Q_OBJECT

public:
    explicit TAcessoRemoto(QWidget *parent = nullptr);

    static const QString kPrograma;        // "PelkoTeamViewerQS.exe"
    static const QString kProgramaSistema; // "System/Data/PelkoTeamViewerQS.exe"

    QLabel *LabelAppName = nullptr;
    QLabel *LabelSuporte = nullptr;
    QPushButton *SpTBXButton1 = nullptr; // "&Cancelar"
    QPushButton *BtnExec = nullptr;

    bool Descarregar = false;
    int Estado = -999;

    void FormShow();
    void BtnExecClick();
    void SpTBXButton1Click();
    void MostrarErroCopia();

    // The server the program is downloaded from; the settings' unless a
    // caller sets another.
    std::function<ServidorDescargas()> Servidor;
    // The plain waits of the user-interface thread (500 and 2000 ms).
    std::function<void(int ms)> Esperar;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The installed program: in "System/Data", else in the program
    // folder; empty when there is none.
    QString ProgramaInstalado() const;
    void AbrirPaginaSuporte();
    InstanciaUnica<TAcessoRemoto> m_instancia;
};

extern TAcessoRemoto *AcessoRemoto;
