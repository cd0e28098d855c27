/*
 * Holds a parsed layout with its style sheet, data sets and links, and turns them into one
 * paginated result kept in m_prepared. A layout is loaded first, then the data is registered, and
 * prepare() passes it all to render(). Preview and saving reuse the kept result until a change to
 * the layout, styles, data sets or links drops it. A saved result can also be read back into
 * m_prepared and shown with no layout loaded. Loading, preparing and saving answer false on
 * failure, with the reason in m_error, or with m_cancelled set when the user stopped the work.
 */
#include "platform/report/report.h"

#include "platform/files/reading_file.h"
#include "platform/report/renderer.h"
#include "platform/report/report_designer.h"
#include "platform/report/report_preview.h"
#include "platform/report/report_progress.h"
#include "platform/report/safe_file.h"
#include "platform/report/saved_block.h"
#include "platform/ui/interaction.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace report
{

namespace
{

// Layouts and style sheets are read from System/ by name: the start-up
// refuses to run when anyone but the installation's owner and root can
// write the program's folder or System/, so nobody else can put a link or
// a FIFO there.
std::optional<QString> readText(const QString &path, std::optional<Error> &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = Error(QStringLiteral("Não foi possível abrir o ficheiro: %1").arg(file.errorString()), {}, path);
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll());
}

} // namespace

Report::Report() = default;
Report::~Report() = default;

// Data sets and links stay registered, so another layout can be loaded over the same data. m_error
// is not touched either.
void Report::clear()
{
    m_layout.reset();
    m_text.clear();
    m_fileName.clear();
    m_styleSheet.clear();
    m_prepared.reset();
}

// clear() also empties the style sheet, so loadStyleSheet() has to come after this call. The path
// is stored before reading and stays in m_fileName even when the file cannot be opened.
bool Report::loadFromFile(const QString &path)
{
    clear();
    m_fileName = path;
    const auto text = readText(path, m_error);
    if (!text)
        return false;
    return loadFromText(*text, path);
}

// An empty source keeps the earlier file name, and parse errors are then reported against it. The
// text is kept even when it does not parse, but m_layout stays null, so prepare() refuses and
// leaves the parse error in place.
bool Report::loadFromText(const QString &text, const QString &source)
{
    m_prepared.reset();
    m_layout.reset();
    m_text = text;
    if (!source.isEmpty())
        m_fileName = source;
    try {
        m_layout = std::make_unique<Layout>(readLayout(text, source.isEmpty() ? m_fileName : source));
        m_error.reset();
        return true;
    } catch (const Error &e) {
        m_error = e;
        return false;
    }
}

// The old styles go before the file is read, so a failed load leaves no style sheet at all.
// Success does not clear m_error: an earlier layout error remains for prepare() to report.
bool Report::loadStyleSheet(const QString &path)
{
    m_styleSheet.clear();
    m_prepared.reset();
    const auto text = readText(path, m_error);
    if (!text)
        return false;
    try {
        m_styleSheet = readStyleSheet(*text, path);
        return true;
    } catch (const Error &e) {
        m_error = e;
        return false;
    }
}

QStringList Report::pageNames() const
{
    QStringList out;
    if (m_layout)
        for (const auto &p : m_layout->pages)
            out << p.name;
    return out;
}

// Answers false when no layout is loaded or it has no page of that name. Only the parsed layout
// changes; m_text keeps the text as loaded.
bool Report::setPageMargins(const QString &page, const QMarginsF &millimetres)
{
    PageDef *p = m_layout ? m_layout->page(page) : nullptr;
    if (!p)
        return false;
    p->margins = millimetres;
    m_prepared.reset();
    return true;
}

std::optional<QMarginsF> Report::pageMargins(const QString &page) const
{
    const PageDef *p = m_layout ? m_layout->page(page) : nullptr;
    return p ? std::optional<QMarginsF>(p->margins) : std::nullopt;
}

// Overwrites the margins of every page too, so margins meant for a single page must be set after
// this call.
void Report::setPaper(const QPageSize &size, QPageLayout::Orientation orientation, const QMarginsF &margins)
{
    if (!m_layout)
        return;
    for (auto &p : m_layout->pages) {
        p.pageSize = size;
        p.orientation = orientation;
        p.margins = margins;
    }
    m_prepared.reset();
}

void Report::setDataSet(const QString &name, std::shared_ptr<const DataSet> dataSet)
{
    // The key is lower case while the pair keeps the name as given, for dataSetNames().
    // Registering "Contas" after "contas" therefore replaces the first set.
    m_dataSets.insert(name.toLower(), {name, std::move(dataSet)});
    m_prepared.reset();
}

void Report::removeDataSet(const QString &name)
{
    m_dataSets.remove(name.toLower());
    m_prepared.reset();
}

void Report::linkDataSet(const QString &detail, const QString &master, const QStringList &masterFields,
                         const QStringList &detailFields)
{
    // An empty list of master fields removes the link. Both set names are lowered to match the
    // keys of m_dataSets; the field names are passed on as written.
    if (masterFields.isEmpty())
        m_links.remove(detail.toLower());
    else
        m_links.insert(detail.toLower(), {master.toLower(), masterFields, detailFields});
    m_prepared.reset();
}

QStringList Report::dataSetNames() const
{
    QStringList out;
    for (const auto &entry : m_dataSets)
        out << entry.first;
    out.sort(Qt::CaseInsensitive);
    return out;
}

// The old result is dropped first, so after a failure or a cancellation there is none. The input
// only points at the layout and the variables, which must stay unchanged until render() returns.
bool Report::prepare(const PageProgress &progress)
{
    m_prepared.reset();
    m_cancelled = false;
    if (!m_layout) {
        // An error left by a failed load says more than the general message, so it is kept.
        if (!m_error)
            m_error = Error(QStringLiteral("Não há nenhum mapa carregado."));
        return false;
    }
    RenderInput input;
    input.layout = m_layout.get();
    input.styleSheet = m_styleSheet;
    input.variables = &m_variables;
    for (auto it = m_dataSets.cbegin(); it != m_dataSets.cend(); ++it)
        input.dataSets.insert(it.key(), it.value().second);
    input.links = m_links;
    // Without a fixed date the input keeps its default, the current date. The time is the current
    // one in both cases.
    if (m_today)
        input.today = *m_today;
    input.progress = progress;
    try {
        m_prepared = std::make_unique<RenderedReport>(render(input));
        m_error.reset();
        return true;
    } catch (const Error &e) {
        m_error = e;
        return false;
    } catch (const Cancelled &) {
        m_error.reset();
        m_cancelled = true;
        return false;
    }
}

// With nothing prepared this gives a shared empty report, so callers need no null check. The
// reference to a real report holds only until m_prepared is next reset or replaced.
const RenderedReport &Report::prepared() const
{
    static const RenderedReport empty;
    return m_prepared ? *m_prepared : empty;
}

bool Report::prepareWithProgress(QWidget *parent)
{
    if (m_prepared)
        return true;
    bool ok = false;
    {
        // The inner block destroys the progress window before an error message can be shown.
        ReportProgress window(QStringLiteral("A preparar o mapa"), parent);
        ok = prepare(window.callback());
    }
    // A cancellation is the user's own choice and gets no message.
    if (!ok && !m_cancelled) {
        ui::MessageRequest request;
        request.owner = parent;
        request.type = ui::MessageType::Error;
        request.text = QStringLiteral("Não foi possível preparar o mapa.\r\n\r\n") + errorText();
        ui::interaction().message(request);
    }
    return ok;
}

namespace
{

// The saved prepared report: a mark, the format's version, then blocks
// (title, bands and outline, the looks, each page) each followed by its
// MD5, so that a damaged or cut file is refused rather than shown wrong.
// Pages are written and read one at a time. Version 1 had no outline.
constexpr char kPreparedMark[] = "Mapa preparado Pelko";
// Raise this when the layout of the file changes, and keep loadPrepared() able to read the older
// numbers.
constexpr quint32 kPreparedVersion = 2;

} // namespace

bool Report::savePrepared(const QString &path, const PageProgress &progress)
{
    m_error.reset();
    m_cancelled = false;
    if (!m_prepared && !prepare(progress))
        return false;
    try {
        writeFileStreaming(path, [&](QIODevice &file) {
            QDataStream out(&file);
            out.setVersion(QDataStream::Qt_6_0);
            out.writeRawData(kPreparedMark, sizeof kPreparedMark);
            out << kPreparedVersion;
            // The head is built in memory because its checksum is taken over the finished bytes.
            // The fields must be written in the order loadPrepared() reads them.
            QByteArray head;
            {
                QDataStream h(&head, QIODevice::WriteOnly);
                h.setVersion(QDataStream::Qt_6_0);
                h << m_prepared->title << quint32(m_prepared->bands.size());
                for (const RenderedBand &b : m_prepared->bands)
                    h << qint32(b.type) << qint32(b.page) << b.repeated;
                h << quint32(m_prepared->outline.size());
                for (const OutlineEntry &e : m_prepared->outline)
                    h << e.text << qint32(e.page) << qint32(e.level);
            }
            out << head << QCryptographicHash::hash(head, QCryptographicHash::Md5);
            m_prepared->pages.write(out, progress);
            // A stream keeps its first failure, so one test here covers all the writes above.
            if (out.status() != QDataStream::Ok)
                throw Error(QStringLiteral("Não foi possível gravar o ficheiro: %1").arg(file.errorString()));
        });
        return true;
    } catch (const Error &e) {
        m_error = e;
        return false;
    } catch (const Cancelled &) {
        m_cancelled = true;
        return false;
    }
}

namespace
{

// The fewest bytes a band and an outline entry take in the head.
constexpr qint64 kLeastBandBytes = 9;   // type, page, repeated
// An empty text still takes 4 bytes for its length, and two 4-byte numbers follow: 4 + 4 + 4 = 12.
constexpr qint64 kLeastEntryBytes = 12; // text, page, level

// Keeps a false count from causing a huge allocation in resize(). With 100 bytes left and 9 per
// band, 100 / 9 gives 11, so 11 bands pass and 12 are refused.
bool countFits(quint32 count, const QDataStream &in, qint64 leastBytes)
{
    return in.status() == QDataStream::Ok && count <= quint64(in.device()->bytesAvailable()) / leastBytes;
}

} // namespace

// Reads into a separate report and replaces m_prepared only at the very end, so a refused or
// cancelled file leaves the earlier result in place. The layout and the data sets are not touched.
bool Report::loadPrepared(const QString &path, const PageProgress &progress)
{
    m_error.reset();
    m_cancelled = false;
    const QString shown = QDir::toNativeSeparators(path);
    auto refuse = [&](const QString &why) {
        m_error = Error(why);
        return false;
    };
    // A saved report is opened wherever the user keeps it, by the shared
    // folders' rule: another user's link is refused, and so is a FIFO,
    // without waiting on it.
    files::ReadingFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("Não foi possível abrir o ficheiro \"%1\": %2").arg(shown, file.errorString()));
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    // The size includes the terminating zero, which savePrepared() writes as well: 21 bytes in
    // all.
    char mark[sizeof kPreparedMark] = {};
    if (in.readRawData(mark, sizeof mark) != int(sizeof mark) || std::memcmp(mark, kPreparedMark, sizeof mark) != 0)
        return refuse(QStringLiteral("O ficheiro \"%1\" não é um mapa preparado por este programa.").arg(shown));
    quint32 version = 0;
    in >> version;
    // Tested before anything else is read, because a newer format could otherwise be reported as
    // damage.
    if (in.status() == QDataStream::Ok && version > kPreparedVersion)
        return refuse(QStringLiteral("O mapa \"%1\" foi gravado por uma versão mais recente do programa e não pode "
                                     "ser aberto por esta.")
                          .arg(shown));
    const QString damaged = QStringLiteral("O mapa \"%1\" está danificado e não pode ser aberto.").arg(shown);
    if (in.status() != QDataStream::Ok || version == 0)
        return refuse(damaged);
    // What the file says is checked against what it holds before it is
    // used: the checksums catch accidents, not a file altered on purpose.
    // Each block is read as it is used, its checksum checked at its end:
    // what is made of a block that does not agree is thrown away.
    auto loaded = std::make_unique<RenderedReport>();
    try {
        // This block and the stream `in` read from the same file, so head.finish() must come
        // before the pages are read.
        SavedBlock head(file);
        QDataStream h(&head);
        h.setVersion(QDataStream::Qt_6_0);
        quint32 bands = 0;
        h >> loaded->title >> bands;
        if (!countFits(bands, h, kLeastBandBytes))
            return refuse(damaged);
        loaded->bands.resize(bands);
        for (RenderedBand &b : loaded->bands) {
            qint32 type = 0, page = 0;
            h >> type >> page >> b.repeated;
            // The range is checked before the cast and relies on ReportTitle being the lowest band
            // type and PageFooter the highest. A type added outside them would be refused here.
            if (type < qint32(BandType::ReportTitle) || type > qint32(BandType::PageFooter))
                return refuse(damaged);
            b.type = static_cast<BandType>(type);
            b.page = page;
        }
        // A version 1 file still opens, with an empty outline.
        if (version >= 2) {
            quint32 entries = 0;
            h >> entries;
            if (!countFits(entries, h, kLeastEntryBytes))
                return refuse(damaged);
            loaded->outline.resize(entries);
            for (OutlineEntry &e : loaded->outline) {
                qint32 page = 0, level = 0;
                h >> e.text >> page >> level;
                e.page = page;
                e.level = level;
            }
        }
        if (h.status() != QDataStream::Ok)
            return refuse(damaged);
        head.finish();
        loaded->pages.read(in, int(loaded->bands.size()), progress);
        // Bytes left over after the last page mean the file is not what was saved.
        if (!in.atEnd())
            return refuse(damaged);
        // Page numbers can be checked only now that the number of pages is known. They count from
        // zero: with 3 pages, 0 to 2 pass and 3 is refused.
        const int pages = loaded->pages.size();
        for (const RenderedBand &b : loaded->bands)
            if (b.page < 0 || b.page >= pages)
                return refuse(damaged);
        for (const OutlineEntry &e : loaded->outline)
            if (e.page < 0 || e.page >= pages || e.level < 0)
                return refuse(damaged);
    } catch (const DamagedReport &) {
        return refuse(damaged);
    } catch (const Error &e) {
        // Not the file's fault: the copy of its pages could not be made.
        m_error = e;
        return false;
    } catch (const Cancelled &) {
        m_cancelled = true;
        return false;
    }
    m_prepared = std::move(loaded);
    return true;
}

// Answers 0 without opening the preview when preparing fails or is cancelled;
// prepareWithProgress() has by then shown any error.
int Report::showPreview(QWidget *parent)
{
    if (!prepareWithProgress(parent))
        return 0;
    ReportPreview preview(*this, parent);
    return ui::interaction().showModal(preview);
}

// Nothing is prepared first, so a layout that fails to render does not keep the designer from
// opening.
int Report::showDesigner(QWidget *parent)
{
    ReportDesigner designer(*this, parent);
    return ui::interaction().showModal(designer);
}

} // namespace report
