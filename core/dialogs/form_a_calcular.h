#pragma once

#include "core/helpers/instancia_unica.h"

#include <QDialog>

class QLabel;

// The wait popup: "A Calcular" over "... aguarde por favor ...", shown
// without blocking while the caller works, then closed. Puts its text and
// width back when it closes.
class TFormACalcular : public QDialog
{
    Q_OBJECT

public:
    explicit TFormACalcular(QWidget *parent = nullptr);
    ~TFormACalcular() override;

    QLabel *RzLabelACalcular = nullptr;
    QLabel *LabelAguarde = nullptr;

    // Shows the popup over the main window and lets it paint.
    void Mostrar();
    // Closes it: pending events go through and the defaults come back.
    void Fechar();

    static const QString kTexto;
    static constexpr int kLargura = 172;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Repor();
    InstanciaUnica<TFormACalcular> m_instancia;
};

extern TFormACalcular *FormACalcular;

// Shows the wait popup for the life of the guard, so that it closes on
// every way out of the caller, a failure included. Nothing when the popup
// does not exist.
class EsperaACalcular
{
public:
    // An empty text keeps "A Calcular"; a width of 0 keeps the default.
    explicit EsperaACalcular(const QString &texto = QString(), int largura = 0);
    ~EsperaACalcular();
    EsperaACalcular(const EsperaACalcular &) = delete;
    EsperaACalcular &operator=(const EsperaACalcular &) = delete;

private:
    TFormACalcular *m_popup;
};
