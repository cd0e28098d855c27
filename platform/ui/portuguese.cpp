#include "platform/ui/portuguese.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <utility>

namespace ui
{

namespace
{

// The Brazilian catalogue, with the words that differ in Portugal put as
// Portugal writes them.
class BrazilianAsEuropean : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *disambiguation, int n) const override
    {
        QString text = QTranslator::translate(context, sourceText, disambiguation, n);
        static const std::pair<QRegularExpression, QString> words[] = {
            {QRegularExpression(QStringLiteral("\\barquivo")), QStringLiteral("ficheiro")},
            {QRegularExpression(QStringLiteral("\\bArquivo")), QStringLiteral("Ficheiro")},
            {QRegularExpression(QStringLiteral("\\bsalvar\\b")), QStringLiteral("gravar")},
            {QRegularExpression(QStringLiteral("\\bSalvar\\b")), QStringLiteral("Gravar")},
            {QRegularExpression(QStringLiteral("\\bexcluir\\b")), QStringLiteral("apagar")},
            {QRegularExpression(QStringLiteral("\\bExcluir\\b")), QStringLiteral("Apagar")},
        };
        for (const auto &[word, european] : words)
            text.replace(word, european);
        return text;
    }
};

} // namespace

PortugueseTranslations::PortugueseTranslations() : m_previousLocale(QLocale())
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Installed last is asked first: the European texts over the Brazilian.
    auto brazilian = std::make_unique<BrazilianAsEuropean>();
    if (brazilian->load(QStringLiteral("qtbase_pt_BR"), folder))
        m_translators.push_back(std::move(brazilian));
    auto european = std::make_unique<QTranslator>();
    if (european->load(QStringLiteral("qt_pt_PT"), folder))
        m_translators.push_back(std::move(european));
    for (const auto &t : m_translators)
        QCoreApplication::installTranslator(t.get());
}

PortugueseTranslations::~PortugueseTranslations()
{
    for (const auto &t : m_translators)
        QCoreApplication::removeTranslator(t.get());
    QLocale::setDefault(m_previousLocale);
}

} // namespace ui
