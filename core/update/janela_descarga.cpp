#include "core/update/janela_descarga.h"

#include "core/help/enderecos_fabricante.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/update/estado_descarga.h"
#include "core/update/programa_assinado.h"
#include "platform/net/download.h"
#include "platform/net/signature.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace
{

QString duracao(qint64 ms)
{
    return QTime(0, 0).addMSecs(ms).toString(QStringLiteral("HH:mm:ss"));
}

} // namespace

JanelaDescarga::JanelaDescarga(const QUrl &origem, const QString &destino, QWidget *parent)
    : QDialog(parent), m_destino(destino)
{
    setObjectName(QStringLiteral("JanelaDescarga"));
    setWindowTitle(QStringLiteral("A descarregar"));
    setWindowModality(Qt::ApplicationModal);

    auto *campos = new QFormLayout;
    LabelFicheiro = new QLabel(origem.fileName(), this);
    LabelOrigem = new QLabel(origem.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery).toString(), this);
    LabelDestino = new QLabel(QFileInfo(destino).absolutePath(), this);
    // The server comes from the settings and the folder may be called anything.
    for (QLabel *l : {LabelFicheiro, LabelOrigem, LabelDestino})
        l->setTextFormat(Qt::PlainText);
    BarraProgresso = new QProgressBar(this);
    BarraProgresso->setFormat(QStringLiteral("%p% completado"));
    BarraProgresso->setRange(0, 0);
    LabelTaxa = new QLabel(this);
    LabelEstimado = new QLabel(this);
    LabelDecorrido = new QLabel(this);
    campos->addRow(QStringLiteral("Ficheiro :"), LabelFicheiro);
    campos->addRow(QStringLiteral("de"), LabelOrigem);
    campos->addRow(QStringLiteral("para"), LabelDestino);
    campos->addRow(QStringLiteral("Progresso :"), BarraProgresso);
    campos->addRow(QStringLiteral("Taxa de transferência :"), LabelTaxa);
    campos->addRow(QStringLiteral("Tempo estimado :"), LabelEstimado);
    campos->addRow(QStringLiteral("Tempo decorrido:"), LabelDecorrido);

    BtnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    BtnCancelar->setObjectName(QStringLiteral("BtnCancelar"));
    connect(BtnCancelar, &QPushButton::clicked, this, &JanelaDescarga::reject);
    BtnAbrirFicheiro = new QPushButton(QStringLiteral("Abrir ficheiro"), this);
    BtnAbrirFicheiro->setObjectName(QStringLiteral("BtnAbrirFicheiro"));
    BtnAbrirFicheiro->hide();
    connect(BtnAbrirFicheiro, &QPushButton::clicked, this,
            [this] { ligacoesExternas().AbrirUrl(QUrl::fromLocalFile(QFileInfo(m_destino).absoluteFilePath())); });
    BtnAbrirPasta = new QPushButton(QStringLiteral("Abrir pasta"), this);
    BtnAbrirPasta->setObjectName(QStringLiteral("BtnAbrirPasta"));
    BtnAbrirPasta->hide();
    connect(BtnAbrirPasta, &QPushButton::clicked, this,
            [this] { ligacoesExternas().AbrirUrl(QUrl::fromLocalFile(QFileInfo(m_destino).absolutePath())); });

    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnAbrirFicheiro);
    botoes->addWidget(BtnAbrirPasta);
    botoes->addWidget(BtnCancelar);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);
    setMinimumWidth(420);
    m_relogio.start();
}

void JanelaDescarga::Progresso(qint64 recebidos, qint64 total)
{
    const qint64 decorrido = m_relogio.elapsed();
    if (total > 0) {
        BarraProgresso->setRange(0, 1000);
        BarraProgresso->setValue(int(recebidos * 1000 / total));
    }
    const double porSegundo = decorrido > 0 ? double(recebidos) * 1000.0 / double(decorrido) : 0.0;
    LabelTaxa->setText(QLocale().formattedDataSize(qint64(porSegundo)) + QStringLiteral("/s"));
    LabelEstimado->setText(
        total > 0 && porSegundo > 0 ? duracao(qint64(double(total - recebidos) / porSegundo * 1000.0)) : QString());
    LabelDecorrido->setText(duracao(decorrido));
}

void JanelaDescarga::ACopiar()
{
    BarraProgresso->setRange(0, 1000);
    BarraProgresso->setValue(1000);
    BarraProgresso->setFormat(QStringLiteral("A copiar"));
}

void JanelaDescarga::Terminada(bool completa)
{
    m_terminada = true;
    BtnCancelar->setText(QStringLiteral("Fechar"));
    BtnAbrirFicheiro->setVisible(completa);
    BtnAbrirPasta->setVisible(completa);
}

void JanelaDescarga::reject()
{
    // While the download runs, closing the window cancels it (the caller
    // closes it when the download has ended); once it ended, "Fechar"
    // closes it.
    if (m_terminada)
        QDialog::reject();
    else
        emit cancelar();
}

int DescarregarFicheiro(QWidget *dono, const QUrl &origem, const QString &destino, const ServidorDescargas &servidor,
                        qint64 tamanhoMaximo)
{
    // The server's address comes from the settings: only the web is fetched.
    if (!EnderecoWeb(origem))
        return EstadoDescarga::EnderecoRecusado;
    net::Download::Options opcoes;
    opcoes.timeout = servidor.tempoLimite;
    opcoes.maxBytes = tamanhoMaximo;
    net::Download descarga(origem, destino, opcoes);
    JanelaDescarga janela(origem, destino, dono);
    QObject::connect(&descarga, &net::Download::progress, &janela, &JanelaDescarga::Progresso);
    QObject::connect(&janela, &JanelaDescarga::cancelar, &descarga, &net::Download::cancel);
    QObject::connect(&descarga, &net::Download::progress, &janela, [&janela](qint64 recebidos, qint64 total) {
        if (total > 0 && recebidos == total)
            janela.ACopiar();
    });
    janela.show();
    const net::DownloadResult resultado = descarga.run();
    janela.Terminada(resultado.ok());
    janela.hide();
    if (resultado.status == net::DownloadStatus::TooLarge)
        Mensagem(TextoTamanhoRecusado(origem.fileName(), resultado.announced, tamanhoMaximo), ui::MessageType::Error,
                 ui::Button::Ok);
    return EstadoDaDescarga(resultado);
}

int DescarregarProgramaAssinado(QWidget *dono, const QString &caminho, const QString &destino,
                                const ServidorDescargas &servidor)
{
    using namespace EstadoDescarga;
    ApagarProgramaDescarregado(destino);
    int estado = DescarregarFicheiro(dono, servidor.url(caminho), destino, servidor, servidor.tamanhoMaximoPrograma);
    if (estado < 0) {
        estado = DescarregarFicheiro(dono, servidor.url(caminho + QStringLiteral(".sig")),
                                     net::signaturePathFor(destino), servidor, kTamanhoMaximoAssinatura);
        if (estado == NaoExisteNoServidor || estado == OrigemNaoEncontrada || estado == ComprimentoZero)
            estado = VerificacaoFalhou;
    }
    if (estado >= 0)
        ApagarProgramaDescarregado(destino);
    return estado;
}
