#pragma once

#include "core/update/servidor_descargas.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QUrl>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of a download: the file, where it comes from and
// goes to, the progress, the transfer rate, the time left and the time
// taken, and "Cancelar". It is shown while the download runs and blocks
// the rest of the program without blocking its own button.
class JanelaDescarga : public QDialog
{
    Q_OBJECT

public:
    JanelaDescarga(const QUrl &origem, const QString &destino, QWidget *parent = nullptr);

    QLabel *LabelFicheiro = nullptr;
    QLabel *LabelOrigem = nullptr;
    QLabel *LabelDestino = nullptr;
    QProgressBar *BarraProgresso = nullptr;
    QLabel *LabelTaxa = nullptr;
    QLabel *LabelEstimado = nullptr;
    QLabel *LabelDecorrido = nullptr;
    QPushButton *BtnCancelar = nullptr;
    // Shown once the file has arrived: they hand it, or its folder, to the
    // desktop.
    QPushButton *BtnAbrirFicheiro = nullptr;
    QPushButton *BtnAbrirPasta = nullptr;

    void Progresso(qint64 recebidos, qint64 total);
    // Every byte arrived: "A copiar" while the file takes its place.
    void ACopiar();
    // The download ended: "Cancelar" becomes "Fechar", and a file that
    // arrived whole can be opened, or its folder. A program is opened only
    // by the program, once its signature is checked: for it only the
    // folder is offered.
    void Terminada(bool completa, bool programa = false);

signals:
    void cancelar();

protected:
    void reject() override;

private:
    QString m_destino;
    bool m_terminada = false;

private:
    QElapsedTimer m_relogio;
};

// What the progress window does once its download ended whole.
enum class FimDaDescarga {
    // It closes: the program goes on with the file (a version file, a
    // signature).
    Fechar,
    // It stays, showing the end, until the user closes it: the program the
    // user asked for has arrived, and its folder can be opened.
    MostrarPrograma,
};

// Downloads `origem` into `destino` with the progress window over
// `dono`; returns NadaReportado when the file arrived whole, else the
// status of the failure (EstadoDescarga). A file above `tamanhoMaximo`
// bytes is refused as it arrives. No partial file is left.
int DescarregarFicheiro(QWidget *dono, const QUrl &origem, const QString &destino, const ServidorDescargas &servidor,
                        qint64 tamanhoMaximo, FimDaDescarga fim = FimDaDescarga::Fechar);

// Downloads a program from `caminho` of the server, its progress window
// showing the end until the user closes it, and then its signature
// (`caminho` + ".sig") beside it. A signature the server does not have is
// a failed check (VerificacaoFalhou). On any failure neither file stays.
int DescarregarProgramaAssinado(QWidget *dono, const QString &caminho, const QString &destino,
                                const ServidorDescargas &servidor);
