#include "exchange/form_exportacao.h"

#include "core/dialogs/linha_botoes.h"
#include "core/helpers/ui_helpers.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "core/main_window/tecla_ajuda.h"
#include "ledger/entry/dialogo_entrada.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

TFormExportacao::TFormExportacao(const QString &cabecalho, const QString &topicoAjuda, QWidget *parent)
    : QDialog(parent), m_topicoAjuda(topicoAjuda)
{
    setWindowTitle(QStringLiteral(" Exportação de ficheiros ..."));
    setModal(true);
    DefinirTopicoAjuda(this, topicoAjuda);
    auto *layout = new QVBoxLayout(this);
    LabelCabecalho = entrada::TituloDialogo(cabecalho, this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    layout->addWidget(LabelCabecalho);
    m_corpo = new QVBoxLayout;
    layout->addLayout(m_corpo, 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Exportar"), QStringLiteral("&Sair"), BotaoAjuda::Interrogacao);
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnAjuda = botoes.ajuda;
    layout->addLayout(botoes.linha);

    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &TFormExportacao::btnSairClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormExportacao::btnAjudaClick);
}

int TFormExportacao::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormExportacao::btnSairClick()
{
    reject();
}

void TFormExportacao::btnAjudaClick()
{
    AbrirTopicoAjuda(m_topicoAjuda, this);
}

QLineEdit *EditComBotaoPasta(QWidget *dono, const char *nome, const std::function<void()> &botao)
{
    auto *edit = new QLineEdit(dono);
    edit->setObjectName(QLatin1String(nome));
    QAction *accao = edit->addAction(dono->style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    QObject::connect(accao, &QAction::triggered, dono, botao);
    return edit;
}

QString EscolherPasta(QWidget *dono, const QString &inicial, const QString &titulo)
{
    ui::FileRequest pedido;
    pedido.kind = ui::FileRequest::Kind::Folder;
    pedido.owner = dono;
    pedido.caption = titulo;
    // A folder that is not there would have the chooser open in the
    // current folder, the program's.
    pedido.directory = PastaParaPropor(inicial);
    return ui::interaction().chooseFile(pedido);
}

QLineEdit *TFormExportacao::EditComBotao(const char *nome, const std::function<void()> &botao)
{
    return EditComBotaoPasta(this, nome, botao);
}

TFormExportacao::GruposDestino TFormExportacao::CriarGruposDestino(const std::function<void()> &botaoPasta)
{
    GruposDestino g;
    auto *grupoPasta = new QGroupBox(QStringLiteral(" Pasta de destino do ficheiro "), this);
    g.pasta = EditComBotao("EditPasta", botaoPasta);
    g.pastaTemp = new QCheckBox(QStringLiteral("Exportar para a pasta Temp do PelkoSNC"), grupoPasta);
    g.pastaTemp->setObjectName(QStringLiteral("CheckBoxSNC"));
    auto *pasta = new QVBoxLayout(grupoPasta);
    pasta->addWidget(g.pasta);
    pasta->addWidget(g.pastaTemp);

    g.grupoFicheiro = new QGroupBox(QStringLiteral(" Nome do ficheiro a exportar "), this);
    g.ficheiro = new QLineEdit(g.grupoFicheiro);
    g.ficheiro->setObjectName(QStringLiteral("EditFicheiro"));
    g.linhasFicheiro = new QVBoxLayout(g.grupoFicheiro);
    g.linhasFicheiro->addWidget(g.ficheiro);

    Corpo()->addWidget(grupoPasta);
    Corpo()->addWidget(g.grupoFicheiro);
    return g;
}

void TFormExportacao::Exportar(const QString &destino, const std::function<void()> &trabalho)
{
    ExportarComCabecalho(QStringLiteral("Não foi possível exportar para ") + destino, trabalho);
}

void TFormExportacao::ExportarComCabecalho(const QString &cabecalhoErro, const std::function<void()> &trabalho)
{
    m_aExportar = true;
    btnSair->setEnabled(false);
    btnGravar->setEnabled(false);
    ProgressBar1->setValue(0);
    try {
        trabalho();
    } catch (const std::exception &e) {
        Mensagem(cabecalhoErro + QStringLiteral("\r\n\r\nMensagem de erro:\r\n\r\n") + QString::fromUtf8(e.what()),
                 ui::MessageType::Error, ui::Button::Ok);
    }
    btnSair->setEnabled(true);
    btnGravar->setEnabled(true);
    m_aExportar = false;
}

void TFormExportacao::reject()
{
    if (!m_aExportar)
        QDialog::reject();
}

QString TextoExportacaoConcluida(qint64 itens, int substituidos)
{
    return QStringLiteral("Exportação concluída com sucesso.\r\n\r\nExportados %1 itens.").arg(itens) +
           TextoSubstituidos(substituidos);
}

QString TextoSubstituidos(int substituidos)
{
    if (substituidos == 1)
        return QStringLiteral("\r\n\r\n1 carácter que o ficheiro não pode representar foi escrito como \"?\".");
    if (substituidos > 1)
        return QStringLiteral("\r\n\r\n%1 caracteres que o ficheiro não pode representar foram escritos como \"?\".")
            .arg(substituidos);
    return QString();
}
