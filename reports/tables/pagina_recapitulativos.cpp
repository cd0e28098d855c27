#include "reports/tables/pagina_recapitulativos.h"

#include "core/database/tdm.h"
#include "core/helpers/ui_helpers.h"
#include "core/main_window/registo_opcoes.h"
#include "reports/tables/campos_ligados.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{

const char *const kDialogoRecapitulativo = "TFormMapaRecapitulativo";

QString dica(const char *quem)
{
    return QStringLiteral("Introduza o inicio do descritivo usado nos movimentos de %1 que identifique os tipos de "
                          "documentos a incluir no mapa recapitulativo.")
        .arg(QLatin1String(quem));
}

} // namespace

PaginaRecapitulativos::PaginaRecapitulativos(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaginaRecapitulativos"));
    m_campos = new CamposLigados(DM->tbTabRecOeP, this);

    const auto lado = [this](const QString &titulo, const char *quem, int primeiraTag, QPlainTextEdit *&descritivos,
                             QCheckBox *&todos, QPlainTextEdit *&diarios, const char *prefixo) {
        auto *grupo = new QGroupBox(titulo, this);
        auto *l = new QVBoxLayout(grupo);
        l->addWidget(new QLabel(QStringLiteral("Descritivos a incluir"), grupo));
        descritivos = new QPlainTextEdit(grupo);
        l->addWidget(descritivos);
        todos = new QCheckBox(QStringLiteral("Incluir movimentos de qualquer diário"), grupo);
        l->addWidget(todos);
        l->addWidget(new QLabel(QStringLiteral("Diários a incluir"), grupo));
        diarios = new QPlainTextEdit(grupo);
        diarios->setEnabled(false);
        l->addWidget(diarios);
        auto *nota = new QLabel(dica(quem), grupo);
        nota->setWordWrap(true);
        l->addWidget(nota);
        descritivos->setProperty("Tag", primeiraTag);
        todos->setProperty("Tag", primeiraTag + 1);
        diarios->setProperty("Tag", primeiraTag + 2);
        const QString p = QString::fromLatin1(prefixo);
        m_campos->ligar(descritivos, p + QStringLiteral("Descritivos"));
        m_campos->ligar(todos, p + QStringLiteral("DiariosTodos"));
        m_campos->ligar(diarios, p + QStringLiteral("Diarios"));
        return grupo;
    };
    auto *grupos = new QHBoxLayout;
    grupos->addWidget(lado(QStringLiteral("Clientes"), "clientes", 1, DBMemoRecapDescCli, CheckBoxRecapCli,
                           DBMemoRecapDiaCli, "OP_Cli"));
    grupos->addWidget(lado(QStringLiteral("Fornecedores"), "fornecedores", 4, DBMemoRecapDescFor, CheckBoxRecapFor,
                           DBMemoRecapDiaFor, "OP_For"));

    const auto botao = [this](const QString &texto, int tag) {
        auto *b = new QPushButton(texto, this);
        b->setProperty("Tag", tag);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [this, tag] { btnTabRecapClick(tag); });
        return b;
    };
    btnTabRecapEmendar = botao(QStringLiteral("&Emendar"), 1);
    btnTabRecapGravar = botao(QStringLiteral("&Gravar"), 2);
    btnTabRecapCancelar = botao(QStringLiteral("&Cancelar"), 3);
    btnTabRecapMapa = botao(QStringLiteral("Imprimir Mapa"), 4);
    btnAjuda = new QPushButton(QStringLiteral("Ajuda"), this);
    btnAjuda->setProperty("Tag", 8);
    btnAjuda->setAutoDefault(false);
    connect(btnAjuda, &QPushButton::clicked, this, [this] {
        if (Ajuda)
            Ajuda(8);
    });
    btnTabRecapGravar->setEnabled(false);
    btnTabRecapCancelar->setEnabled(false);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {btnTabRecapEmendar, btnTabRecapGravar, btnTabRecapCancelar})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(btnTabRecapMapa);
    botoes->addWidget(btnAjuda);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grupos, 1);
    layout->addLayout(botoes);

    connect(m_campos, &CamposLigados::linhaMudou, this, [this] {
        if (visivel())
            m_campos->carregar();
        MapaRecapOnChange();
    });
    connect(m_campos, &CamposLigados::estadoMudou, this, [this] { MapaRecapOnChange(); });
    connect(m_campos, &CamposLigados::alterado, this, [this] { MapaRecapOnChange(); });
}

bool PaginaRecapitulativos::EmEdicao() const
{
    return m_campos->emEdicao();
}

void PaginaRecapitulativos::Carregar()
{
    if (!DM->tbTabRecOeP.isOpen())
        DM->tbTabRecOeP.open();
    m_campos->carregar();
    MapaRecapOnChange();
}

void PaginaRecapitulativos::MapaRecapOnChange()
{
    if (!visivel())
        return;
    const bool editando = EmEdicao();
    btnTabRecapEmendar->setEnabled(!editando);
    btnTabRecapGravar->setEnabled(editando);
    btnTabRecapCancelar->setEnabled(editando);
    DBMemoRecapDiaCli->setEnabled(!CheckBoxRecapCli->isChecked());
    DBMemoRecapDiaFor->setEnabled(!CheckBoxRecapFor->isChecked());
}

void PaginaRecapitulativos::btnTabRecapClick(int tag)
{
    db::Cursor &t = DM->tbTabRecOeP;
    switch (tag) {
    case 1:
        btnTabRecapEmendar->setEnabled(false);
        btnTabRecapGravar->setEnabled(true);
        btnTabRecapCancelar->setEnabled(true);
        DBMemoRecapDescCli->setFocus();
        break;
    case 2:
    case 3:
        if (EmEdicao()) {
            if (tag == 3)
                t.cancel();
            else if (!DM->Gravar(t))
                break;
        }
        btnTabRecapEmendar->setEnabled(true);
        btnTabRecapGravar->setEnabled(false);
        btnTabRecapCancelar->setEnabled(false);
        btnTabRecapEmendar->setFocus();
        break;
    case 4:
        if (!ResolverEdicaoPendente(true))
            break;
        if (OpcaoRegistada(QLatin1String(kDialogoRecapitulativo)))
            ExecutarOpcaoRegistada(QLatin1String(kDialogoRecapitulativo));
        else
            AvisarOpcaoNaoDisponivel(this, tag);
        break;
    default:
        break;
    }
}

bool PaginaRecapitulativos::ResolverEdicaoPendente(bool permitirVoltar)
{
    if (!EmEdicao())
        return true;
    return ::ResolverEdicaoPendente(
        QStringLiteral("Recapitulativos - Anexos O e P"), permitirVoltar,
        [this] {
            btnTabRecapClick(2);
            return !EmEdicao();
        },
        [this] { btnTabRecapClick(3); });
}
