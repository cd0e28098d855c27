#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;

// The two-job progress dialog, shown without blocking while the caller
// works. The caller sets the jobs' texts and maxima, shows it, calls
// Progresso for each item, and closes it; it then gives the warning beep,
// waits `Espera` milliseconds and puts every value back to its default.
class TFormAProcessar : public QDialog
{
    Q_OBJECT

public:
    explicit TFormAProcessar(QWidget *parent = nullptr);
    ~TFormAProcessar() override;

    QLabel *LabelTitulo = nullptr;
    QLabel *LabelAguarde = nullptr;
    QGroupBox *GroupBoxJobs = nullptr;
    QLabel *LabelJob1 = nullptr;
    QProgressBar *ProgressJob1 = nullptr;
    QLabel *LabelJob2 = nullptr;
    QProgressBar *ProgressJob2 = nullptr;

    QString Trabalho1;
    QString Trabalho2;
    int Maximo1 = 100;
    int Maximo2 = 100;
    int Espera = 1000; // milliseconds
    int Passo1 = 1;
    int Passo2 = 1;

    // The step of a job: its maximum divided by 100, truncated, at least 1.
    static int PassoDoMaximo(int maximo);

    void Mostrar();
    // Moves the job's bar (1 the first, any other the second) to `valor`
    // when it is a multiple of the job's step, letting pending events
    // through when the step covers more than 10 items. Returns true.
    bool Progresso(int valor, int trabalho);
    void Fechar();

    static const QString kTitulo;
    static const QString kAguarde;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Repor();
    InstanciaUnica<TFormAProcessar> m_instancia;
};

extern TFormAProcessar *FormAProcessar;

// Shows the progress dialog for the life of the guard, so that it closes on
// every way out of the caller, a failure included. Nothing when the
// dialog does not exist.
class ProgressoAProcessar
{
public:
    ProgressoAProcessar(const QString &trabalho1, int maximo1, const QString &trabalho2 = QString(), int maximo2 = 100);
    ~ProgressoAProcessar();
    ProgressoAProcessar(const ProgressoAProcessar &) = delete;
    ProgressoAProcessar &operator=(const ProgressoAProcessar &) = delete;

    bool Progresso(int valor, int trabalho = 1);
    TFormAProcessar *dialogo() const { return m_dialogo; }

private:
    TFormAProcessar *m_dialogo;
};
