#include "exchange/movimentos/form_importacao.h"

#include "core/database/tdm.h"
#include "core/dialogs/imprimir_notas.h"
#include "core/dialogs/linha_botoes.h"
#include "core/help/enderecos_fabricante.h"
#include "core/helpers/mensagens.h"
#include "core/id/tid.h"
#include "core/main_window/ligacoes_externas.h"
#include "exchange/form_exportacao.h"
#include "exchange/movimentos/diarios_importacao.h"
#include "exchange/movimentos/erro_importacao.h"
#include "exchange/movimentos/gravador_movimentos.h"
#include "ledger/entry/dialogo_entrada.h"
#include "platform/db/cursor_base.h"
#include "platform/db/error.h"
#include "platform/dbf/dbf_error.h"
#include "platform/ui/interaction.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

QString TextoDoErro(const std::exception &erro)
{
    if (const auto *e = dynamic_cast<const ErroImportacao *>(&erro))
        return e->mensagem();
    if (const auto *e = dynamic_cast<const dbf::Error *>(&erro))
        return e->message();
    if (const auto *e = dynamic_cast<const db::Error *>(&erro))
        return e->message();
    return QString::fromUtf8(erro.what());
}

bool ExecutarImportacao(const TrabalhoImportacao &trabalho)
{
    std::optional<qint64> importadas;
    QString falha;
    QString leitura;
    try {
        // The journal's grid is not repainted line by line. The lines go
        // in beside its cursor, which reads the journal again at the end,
        // so that the grid and the document panel show what the file now
        // holds.
        const db::ControlsDisabled parado(DM ? &DM->tbPlaMov : nullptr);
        try {
            importadas = trabalho();
        } catch (const std::exception &e) {
            falha = TextoDoErro(e);
        }
        if (DM)
            DM->LerDiarioDeNovo();
    } catch (const std::exception &e) {
        // The import has ended either way: what it did stands.
        leitura = TextoDoErro(e);
    }

    const QString naoFoiPossivel =
        falha.isEmpty()
            ? QString()
            : QStringLiteral("Não foi possível importar os Movimentos\r\n\r\nMensagem de erro:\r\n\r\n") + falha;
    if (leitura.isEmpty()) {
        if (!falha.isEmpty())
            Mensagem(naoFoiPossivel, ui::MessageType::Error, ui::Button::Ok);
        return falha.isEmpty();
    }
    // What the import did comes first, then why the screen does not show
    // it yet.
    QString texto;
    if (!falha.isEmpty())
        texto = naoFoiPossivel + QStringLiteral("\r\n\r\nO ecrã dos lançamentos");
    else if (importadas)
        texto = ImportacaoConcluida(*importadas) +
                QStringLiteral("\r\n\r\nAs linhas importadas estão nos livros, mas o ecrã dos lançamentos");
    else
        texto = QStringLiteral("O ecrã dos lançamentos");
    texto += QStringLiteral(" não conseguiu ler o diário de novo:\r\n\r\n") + leitura +
             QStringLiteral("\r\n\r\nCarregue em F5 nos lançamentos para o ver como está no ficheiro.");
    Mensagem(texto, falha.isEmpty() ? ui::MessageType::Warning : ui::MessageType::Error, ui::Button::Ok);
    return falha.isEmpty();
}

ImportacaoEmCurso::ImportacaoEmCurso(bool &aImportar, QPushButton *importar, QPushButton *sair)
    : m_aImportar(aImportar), m_importar(importar), m_sair(sair)
{
    m_aImportar = true;
    m_sair->setEnabled(false);
    m_importar->setEnabled(false);
}

ImportacaoEmCurso::~ImportacaoEmCurso()
{
    m_sair->setEnabled(true);
    m_importar->setEnabled(true);
    m_aImportar = false;
}

void ImprimirNotas(QWidget *dono, const QPlainTextEdit &notas)
{
    ImprimirNotas(notas, TituloNotasImportacao, TituloNotasImportacao, dono);
}

void PreencherDiariosImportacao(QComboBox &combo, db::Database &comum)
{
    const DiariosImportacao d = LerDiariosImportacao(comum);
    combo.clear();
    for (const DiarioImportacao &diario : d.diarios)
        combo.addItem(diario.descricao, diario.codigo);
    combo.setCurrentIndex(d.proposto);
}

TFormImportacao::TFormImportacao(const QString &cabecalho, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Importação de ficheiros ..."));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    LabelCabecalho = entrada::TituloDialogo(cabecalho, this);
    LabelCabecalho->setObjectName(QStringLiteral("LabelCabecalho"));
    layout->addWidget(LabelCabecalho);
    m_corpo = new QVBoxLayout;
    layout->addLayout(m_corpo);

    layout->addWidget(new QLabel(QStringLiteral("Notas"), this));
    AdvMemo1 = new QPlainTextEdit(this);
    AdvMemo1->setObjectName(QStringLiteral("AdvMemo1"));
    AdvMemo1->setReadOnly(true);
    AdvMemo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    AdvMemo1->setFont(QFont(QStringLiteral("Monospace")));
    AdvMemo1->setMinimumSize(460, 200);
    layout->addWidget(AdvMemo1, 1);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    layout->addWidget(ProgressBar1);

    const LinhaBotoes botoes =
        CriarLinhaBotoes(this, QStringLiteral("&Importar"), QStringLiteral("&Sair"), BotaoAjuda::Interrogacao,
                         {{"btnImprimirNotas", QStringLiteral("Imprimir &Notas")}});
    btnGravar = botoes.gravar;
    btnSair = botoes.sair;
    btnImprimirNotas = botoes.extras.at(0);
    btnAjuda = botoes.ajuda;
    layout->addLayout(botoes.linha);

    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnSair, &QPushButton::clicked, this, &TFormImportacao::btnSairClick);
    connect(btnImprimirNotas, &QPushButton::clicked, this, &TFormImportacao::btnImprimirNotasClick);
    connect(btnAjuda, &QPushButton::clicked, this, &TFormImportacao::btnAjudaClick);
}

int TFormImportacao::Mostrar()
{
    FormShow();
    return ui::interaction().showModal(*this);
}

void TFormImportacao::btnSairClick()
{
    reject();
}

void TFormImportacao::btnImprimirNotasClick()
{
    ImprimirNotas(this, *AdvMemo1);
}

void TFormImportacao::btnAjudaClick()
{
    AbrirTopicoAjuda(QStringLiteral("Exportar_Movimentos"), this);
}

QLineEdit *TFormImportacao::EditComBotao(const char *nome, const std::function<void()> &botao)
{
    return EditComBotaoPasta(this, nome, botao);
}

bool TFormImportacao::Importar(const TrabalhoImportacao &trabalho)
{
    const ImportacaoEmCurso emCurso(m_aImportar, btnGravar, btnSair);
    ProgressBar1->setValue(0);
    return ExecutarImportacao(trabalho);
}

void TFormImportacao::reject()
{
    if (!m_aImportar)
        QDialog::reject();
}
