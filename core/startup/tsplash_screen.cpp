#include "core/startup/tsplash_screen.h"

#include "core/database/seed_files.h"

#include <QCoreApplication>
#include <QDate>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TSplashScreen::TSplashScreen(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    // Closing the splash must never end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowTitle(QStringLiteral("Programa a carregar ..."));
    setWindowOpacity(240.0 / 255.0);
    setMinimumWidth(300);
    RegistarJanelaDeAbertura([this] { hide(); });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RzPanelSplash = new QWidget(this);
    RzPanelSplash->setObjectName(QStringLiteral("RzPanelSplash"));
    layout->addWidget(RzPanelSplash);

    auto *panel = new QVBoxLayout(RzPanelSplash);
    panel->setContentsMargins(16, 16, 16, 12);
    RzLabelPrograma = new QLabel(RzPanelSplash);
    RzLabelPrograma->setObjectName(QStringLiteral("RzLabelPrograma"));
    QFont titulo = RzLabelPrograma->font();
    titulo.setPointSizeF(titulo.pointSizeF() * 1.6);
    titulo.setBold(true);
    RzLabelPrograma->setFont(titulo);
    RzLabelPrograma->setAlignment(Qt::AlignCenter);
    RzLabelACarregar = new QLabel(QStringLiteral("Programa a carregar ..."), RzPanelSplash);
    RzLabelACarregar->setObjectName(QStringLiteral("RzLabelACarregar"));
    RzLabelACarregar->setAlignment(Qt::AlignCenter);
    RzSeparatorSplash = new QFrame(RzPanelSplash);
    RzSeparatorSplash->setObjectName(QStringLiteral("RzSeparatorSplash"));
    RzSeparatorSplash->setFrameShape(QFrame::HLine);
    RzSeparatorSplash->setFrameShadow(QFrame::Sunken);
    RzLabelCopyright = new QLabel(RzPanelSplash);
    RzLabelCopyright->setObjectName(QStringLiteral("RzLabelCopyright"));
    RzLabelCopyright->setAlignment(Qt::AlignCenter);
    panel->addWidget(RzLabelPrograma);
    panel->addWidget(RzLabelACarregar);
    panel->addWidget(RzSeparatorSplash);
    panel->addWidget(RzLabelCopyright);

    TimerSplash = new QTimer(this);
    TimerSplash->setObjectName(QStringLiteral("TimerSplash"));
    TimerSplash->setInterval(500);
    TimerSplash->setSingleShot(true);
    connect(TimerSplash, &QTimer::timeout, this, &TSplashScreen::TimerSplashTimer);
}

QString TSplashScreen::TitularDireitos()
{
    return QStringLiteral("Pelko");
}

TSplashScreen::~TSplashScreen()
{
    RegistarJanelaDeAbertura({});
}

void TSplashScreen::IniciarFecho()
{
    TimerSplash->start();
}

void TSplashScreen::showEvent(QShowEvent *event)
{
    FormShow();
    QWidget::showEvent(event);
}

void TSplashScreen::FormShow()
{
    resize(qMax(Largura, minimumWidth()), sizeHint().height());
    RzLabelPrograma->setText(Titulo);
    RzLabelCopyright->setText(QStringLiteral("© ") + QString::number(QDate::currentDate().year()) + QLatin1Char(' ') +
                              TitularDireitos());
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect area = frameGeometry();
        area.moveCenter(screen->availableGeometry().center());
        move(area.topLeft());
    }
}

void TSplashScreen::TimerSplashTimer()
{
    TimerSplash->stop();
    close();
}

void TSplashScreen::RzPanelSplashClick()
{
    close();
    QCoreApplication::processEvents();
}

void TSplashScreen::mousePressEvent(QMouseEvent *event)
{
    // The panel fills the window: a click anywhere on it closes the splash.
    if (event->button() == Qt::LeftButton) {
        RzPanelSplashClick();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}
