#pragma once

#include "core/startup/tktop.h"

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

// The window shown while the program loads: frameless, slightly
// translucent, centred on the screen and kept above the other windows.
// It closes half a second after the event loop starts, or when clicked.
class TSplashScreen : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashScreen(QWidget *parent = nullptr);
    ~TSplashScreen() override;

    // Given by the start-up before the window is shown.
    int Largura = 400;
    QString Titulo;

    // Starts the timer that closes the window.
    void IniciarFecho();

    QWidget *RzPanelSplash = nullptr;
    QLabel *RzLabelPrograma = nullptr;
    QLabel *RzLabelACarregar = nullptr;
    QFrame *RzSeparatorSplash = nullptr;
    QLabel *RzLabelCopyright = nullptr;
    QTimer *TimerSplash = nullptr;

    // The holder named after the year on the copyright line.
    static QString TitularDireitos();

protected:
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FormShow();
    void TimerSplashTimer();
    void RzPanelSplashClick();

    TKTop KTopSplash{this};
};
