#include "platform/report/renderer.h"

#include "platform/report/number_format.h"
#include "platform/types/money.h"

#include <QFontMetricsF>
#include <QImage>
#include <QSet>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_map>

namespace report
{

namespace
{

QString keyString(const Value &v)
{
    return v.isNumber() ? QString::number(v.asMoney().raw()) : v.toDisplay();
}

struct Accumulator {
    Value sum;
    std::int64_t count = 0;
    Value min, max;
    // Whether MIN or MAX is asked of it: only then are they kept.
    bool extremes = true;

    void add(const Value &v)
    {
        ++count;
        if (v.isNull())
            return;
        sum = sum + v;
        if (!extremes)
            return;
        if (min.isNull() || Value::compare(v, min) < 0)
            min = v;
        if (max.isNull() || Value::compare(v, max) > 0)
            max = v;
    }

    Value get(const QString &function, const Value &pending, bool hasPending) const
    {
        Accumulator a = *this;
        if (hasPending)
            a.add(pending);
        if (function == QLatin1String("SUM"))
            return a.sum.isNull() ? Value::fromInt(0) : a.sum;
        if (function == QLatin1String("COUNT"))
            return Value::fromInt(a.count);
        return function == QLatin1String("MIN") ? a.min : a.max;
    }
};

struct Slot {
    const Expr *call = nullptr;
    const BandDef *target = nullptr;
    const DataBlock *block = nullptr;
    Accumulator report, page;
    std::vector<Accumulator> groups;

    Accumulator blank() const
    {
        Accumulator a;
        a.extremes = call->name == QLatin1String("MIN") || call->name == QLatin1String("MAX");
        return a;
    }
};

struct Placement {
    const DataBlock *block = nullptr;
    int level = -1; // group bands
};

struct ActiveData {
    const DataSet *dataSet;
    const int *row; // its current row, in the renderer's cursors
};

enum class Builtin { None, Page, TotalPages, Date, Time, Line };

bool isTotalPages(const Expr &e)
{
    return e.type == Expr::Type::Reference && e.dataSet.isEmpty() &&
           e.name.compare(QLatin1String("TotalPages"), Qt::CaseInsensitive) == 0;
}

// What a reference names, worked out once: its data set's name in lower
// case, the built-in it is, and its column in each data set it was looked
// up in (data sets do not change while a report is made).
struct RefInfo {
    QString dataSet;
    Builtin builtin = Builtin::None;
    std::vector<std::pair<const DataSet *, int>> columns;
    // The report variable of that name, looked up once: the variables do
    // not change while a report is made.
    std::optional<std::optional<Value>> variable;

    int columnIn(const DataSet &ds, const QString &field)
    {
        for (const auto &[set, column] : columns)
            if (set == &ds)
                return column;
        const int column = ds.fieldIndex(field);
        columns.emplace_back(&ds, column);
        return column;
    }
};

class Renderer final : public Scope
{
public:
    explicit Renderer(const RenderInput &input) : m_in(input), m_layout(*input.layout)
    {
        for (const auto &s : m_layout.styles)
            m_styles.insert(s.name.toLower(), s);
        for (const auto &s : input.styleSheet) {
            auto it = m_styles.find(s.name.toLower());
            if (it == m_styles.end())
                m_styles.insert(s.name.toLower(), s);
            else
                it->overlay(s);
        }
        for (const auto &page : m_layout.pages)
            for (const auto &block : page.blocks) {
                for (size_t l = 0; l < block.groupHeaders.size(); ++l) {
                    m_placement.insert(block.groupHeaders[l], {&block, static_cast<int>(l)});
                    if (block.groupFooters[l])
                        m_placement.insert(block.groupFooters[l], {&block, static_cast<int>(l)});
                }
                m_placement.insert(block.master, {&block, -1});
                for (const BandDef *d : block.details)
                    m_placement.insert(d, {&block, -1});
            }
        collectAggregates();
    }

    RenderedReport run()
    {
        bool usesTotalPages = false;
        forEachExpression([&](const Expr &e, SourcePos) {
            visit(e, [&](const Expr &x) { usesTotalPages |= isTotalPages(x); });
        });
        if (usesTotalPages && totalPagesOnlyShown()) {
            // One pass: the count is written into the pages when it is known.
            m_deferTotal = true;
            pass();
            m_out.pages.setPageTotal(m_pagesDone, formatValue(Value::fromInt(m_pagesDone), QString(), QString()));
            m_title.replace(kPageTotalMark, m_out.pages.pageTotalText());
            m_tituloCabecalho.replace(kPageTotalMark, m_out.pages.pageTotalText());
        } else {
            if (usesTotalPages) {
                // The first pass only counts the pages.
                m_counting = true;
                pass();
                m_totalPages = m_pagesDone;
                m_counting = false;
            }
            pass();
        }
        m_out.title = !m_title.isEmpty() ? m_title : !m_tituloCabecalho.isEmpty() ? m_tituloCabecalho : m_layout.name;
        return std::move(m_out);
    }

    // True when the page count is only shown: every [TotalPages] is a part
    // of its own in the text of an object that neither grows with its text
    // nor formats it, and nothing else reads it (no condition, no
    // arithmetic). Then the pages do not depend on it, and it can be
    // written in once the last page is known.
    bool totalPagesOnlyShown() const
    {
        bool only = true;
        auto reads = [&](const ExprPtr &e) {
            if (e)
                visit(*e, [&](const Expr &x) { only = only && !isTotalPages(x); });
        };
        for (const auto &page : m_layout.pages) {
            reads(page.visible);
            for (const auto &band : page.bands) {
                for (const ExprPtr &e : {band->visible, band->startNewPage, band->condition, band->keepWithNext})
                    reads(e);
                for (const ObjectDef &o : band->objects) {
                    reads(o.visible);
                    for (const auto &h : o.highlights)
                        reads(h.condition);
                    for (const auto &part : o.text.parts) {
                        if (part.expr && isTotalPages(*part.expr))
                            only = only && !o.canGrow && !o.shrinkToFit && o.format.isEmpty() && o.dateFormat.isEmpty();
                        else
                            reads(part.expr);
                    }
                }
            }
        }
        return only;
    }

    Value reference(const Expr &ref) override
    {
        RefInfo &info = refInfo(ref);
        if (!ref.dataSet.isEmpty()) {
            const auto ds = m_in.dataSets.constFind(info.dataSet);
            if (ds == m_in.dataSets.constEnd())
                throw Error(QStringLiteral("Conjunto de dados desconhecido \"%1\".").arg(ref.dataSet));
            const int column = info.columnIn(*ds.value(), ref.name);
            if (column < 0)
                throw Error(QStringLiteral("Campo desconhecido \"%1\" em \"%2\".").arg(ref.name, ref.dataSet));
            const int row = rowOf(info.dataSet, *ds.value());
            if (row < 0 || row >= ds.value()->rowCount())
                return Value();
            return ds.value()->field(row, column);
        }
        switch (info.builtin) {
        case Builtin::Page:
            return Value::fromInt(m_pageNumber);
        case Builtin::TotalPages:
            return Value::fromInt(m_totalPages);
        case Builtin::Date:
            return Value::fromDate(m_in.today);
        case Builtin::Time:
            return Value::fromText(m_in.now.toString(QStringLiteral("HH:mm")));
        case Builtin::Line:
            return Value::fromInt(m_line);
        case Builtin::None:
            break;
        }
        for (auto it = m_active.rbegin(); it != m_active.rend(); ++it) {
            const int column = info.columnIn(*it->dataSet, ref.name);
            if (column >= 0) {
                const int row = *it->row;
                return row < it->dataSet->rowCount() ? it->dataSet->field(row, column) : Value();
            }
        }
        if (!info.variable)
            info.variable = m_in.variables && m_in.variables->contains(ref.name)
                                ? std::optional<Value>(m_in.variables->value(ref.name))
                                : std::nullopt;
        if (*info.variable)
            return **info.variable;
        throw Error(QStringLiteral("Nome desconhecido \"%1\".").arg(ref.name));
    }

    Value aggregate(const Expr &call) override
    {
        const int index = m_slotOf.value(&call, -1);
        if (index < 0)
            throw Error(QStringLiteral("%1 fora de uma banda.").arg(call.name));
        const Slot &slot = m_slots[index];
        const bool hasPending = m_pendingBand == slot.target && m_pendingBand == m_band;
        const Value pending = hasPending ? m_pending[index] : Value();
        if (m_band && !call.running) {
            switch (m_band->type) {
            case BandType::GroupHeader:
            case BandType::GroupFooter: {
                const Placement p = m_placement.value(m_band);
                if (p.block == slot.block)
                    return slot.groups[p.level].get(call.name, pending, hasPending);
                break;
            }
            case BandType::PageFooter:
                return slot.page.get(call.name, pending, hasPending);
            default:
                break;
            }
        }
        return slot.report.get(call.name, pending, hasPending);
    }

private:
    using ExprVisitor = std::function<void(const Expr &, SourcePos)>;

    void forEachExpression(const ExprVisitor &f, const BandDef &band) const
    {
        for (const ExprPtr &e : {band.visible, band.startNewPage, band.condition, band.keepWithNext})
            if (e)
                f(*e, band.pos);
        if (band.outline)
            for (const auto &part : band.outline->parts)
                if (part.expr)
                    f(*part.expr, band.pos);
        for (const ObjectDef &o : band.objects) {
            if (o.visible)
                f(*o.visible, o.pos);
            for (const auto &h : o.highlights)
                f(*h.condition, h.pos);
            for (const auto &part : o.text.parts)
                if (part.expr)
                    f(*part.expr, o.pos);
        }
    }

    void forEachExpression(const ExprVisitor &f) const
    {
        for (const auto &page : m_layout.pages) {
            if (page.visible)
                f(*page.visible, page.pos);
            for (const auto &band : page.bands)
                forEachExpression(f, *band);
        }
    }

    // Finds every SUM, COUNT, MIN and MAX and the data band it reads.
    void collectAggregates()
    {
        for (const auto &page : m_layout.pages)
            for (const auto &band : page.bands)
                forEachExpression(
                    [&](const Expr &root, SourcePos pos) {
                        visit(root, [&](const Expr &e) {
                            if (e.isAggregate())
                                addSlot(e, page, *band, pos);
                        });
                    },
                    *band);
    }

    void addSlot(const Expr &call, const PageDef &page, const BandDef &host, SourcePos pos)
    {
        Slot slot;
        slot.call = &call;
        if (!call.band.isEmpty()) {
            for (const auto &block : page.blocks) {
                if (block.master->name.compare(call.band, Qt::CaseInsensitive) == 0)
                    slot.target = block.master;
                for (const BandDef *d : block.details)
                    if (d->name.compare(call.band, Qt::CaseInsensitive) == 0)
                        slot.target = d;
            }
            if (!slot.target)
                throw Error(QStringLiteral("%1: banda de dados desconhecida \"%2\".").arg(call.name, call.band), pos)
                    .withSource(m_layout.source);
        } else if (host.type == BandType::MasterData || host.type == BandType::DetailData) {
            slot.target = &host;
        } else if (m_placement.contains(&host)) {
            slot.target = m_placement.value(&host).block->master;
        } else if (!page.blocks.empty()) {
            slot.target = page.blocks.front().master;
        } else {
            throw Error(QStringLiteral("%1 sem banda de dados na página.").arg(call.name), pos)
                .withSource(m_layout.source);
        }
        slot.block = m_placement.value(slot.target).block;
        slot.groups.resize(slot.block->groupHeaders.size());
        m_slotOf.insert(&call, static_cast<int>(m_slots.size()));
        m_slotsOfBand[slot.target].push_back(static_cast<int>(m_slots.size()));
        m_slots.push_back(std::move(slot));
    }

    void pass()
    {
        m_out = RenderedReport();
        m_title.clear();
        m_tituloCabecalho.clear();
        m_pagesDone = 0;
        m_hasPage = false;
        m_page.items.clear();
        m_pageNumber = 0;
        m_cursor.clear();
        m_printed.clear();
        m_openHeaders.clear();
        for (Slot &s : m_slots) {
            s.report = s.page = s.blank();
            std::fill(s.groups.begin(), s.groups.end(), s.blank());
        }
        for (const PageDef &page : m_layout.pages) {
            m_pageDef = &page;
            m_band = nullptr;
            if (page.visible && !evaluateAt(*page.visible, page.pos).truthy())
                continue;
            startPage(true);
            for (const DataBlock &block : page.blocks)
                runBlock(block);
            if (page.summary)
                place(*page.summary);
            finishPage();
        }
        flushPage();
    }

    // The finished page goes to the report's pages (the first of two
    // passes only counts it).
    void flushPage()
    {
        if (!m_hasPage)
            return;
        if (!m_counting)
            m_out.pages.push_back(m_page);
        // The next page keeps the room its items had.
        m_page.items.clear();
        m_hasPage = false;
        ++m_pagesDone;
    }

    Value evaluateAt(const Expr &e, SourcePos pos)
    {
        try {
            return evaluate(e, *this);
        } catch (const Error &err) {
            throw err.at(pos);
        } catch (const MoneyOverflow &) {
            // A money field out of range, or a sum the data set refused.
            throw Error(MoneyOverflow::text(), pos);
        }
    }

    void startPage(bool firstOfPageDef)
    {
        ++m_pageNumber;
        checkProgress(m_in.progress, m_pageNumber, m_totalPages);
        flushPage();
        m_page.pageSize = m_pageDef->pageSize;
        m_page.orientation = m_pageDef->orientation;
        m_page.size = m_pageDef->sizeMm();
        m_hasPage = true;
        for (Slot &s : m_slots)
            s.page = s.blank();
        m_y = m_pageDef->margins.top();
        m_limit = m_pageDef->sizeMm().height() - m_pageDef->margins.bottom() -
                  (m_pageDef->pageFooter ? m_pageDef->pageFooter->height : 0);
        m_pageBody = false;
        if (firstOfPageDef && m_pageDef->reportTitle)
            place(*m_pageDef->reportTitle, true);
        if (m_pageDef->pageHeader)
            place(*m_pageDef->pageHeader, true);
        if (m_pageDef->columnHeader)
            place(*m_pageDef->columnHeader, true);
        // The groups that go on from the page before say whose rows these are.
        if (!firstOfPageDef) {
            const std::vector<const BandDef *> abertos = m_openHeaders;
            for (const BandDef *header : abertos)
                if (header->reprintOnNewPage) {
                    m_repeating = true;
                    place(*header, true);
                    m_repeating = false;
                }
        }
    }

    void finishPage()
    {
        if (const BandDef *footer = m_pageDef->pageFooter) {
            const BandDef *saved = m_band;
            m_band = footer;
            Prepared p = prepare(*footer);
            if (p.visible)
                emitBand(*footer, p, m_pageDef->sizeMm().height() - m_pageDef->margins.bottom() - footer->height);
            m_band = saved;
        }
    }

    struct Prepared {
        bool visible = false;
        double height = 0;
        std::vector<DrawItem> items;            // rects relative to the band's top-left corner
        std::vector<const ObjectDef *> objects; // the object of each item
        QString outline;                        // the band's outline text, when it has one
    };

    StyleDef styleNamed(const QString &name, SourcePos pos) const
    {
        if (name.isEmpty())
            return StyleDef();
        const auto it = m_styles.constFind(name.toLower());
        if (it == m_styles.constEnd())
            throw Error(QStringLiteral("Estilo desconhecido \"%1\".").arg(name), pos);
        return it.value();
    }

    // A blank item in the look of an object, with the style of one of its
    // highlights (-1: none) over it; resolved once, copied for each item.
    const DrawItem &itemOf(const ObjectDef &o, int highlight)
    {
        auto &items = m_itemsOfObject[&o];
        if (items.empty())
            items.resize(o.highlights.size() + 1);
        std::optional<DrawItem> &item = items[std::size_t(highlight + 1)];
        if (!item) {
            StyleDef style = styleNamed(o.styleName, o.pos);
            style.overlay(o.own);
            if (highlight >= 0)
                style.overlay(styleNamed(o.highlights[std::size_t(highlight)].style,
                                         o.highlights[std::size_t(highlight)].pos));
            item = m_blankItem;
            item->setLook(sharedLook(Look::resolve(style)));
        }
        return *item;
    }

    // The look resolved before that equals `look`, or `look` from now on:
    // objects of one style then share one font, which the pages and the
    // exports compare quickly.
    const Look &sharedLook(const Look &look)
    {
        for (const Look &l : m_sharedLooks)
            if (l == look)
                return l;
        return m_sharedLooks.emplace_back(look);
    }

    Prepared prepare(const BandDef &band)
    {
        Prepared p;
        if (band.visible && !evaluateAt(*band.visible, band.pos).truthy())
            return p;
        p.visible = true;
        p.items.reserve(band.objects.size());
        p.objects.reserve(band.objects.size());
        for (const ObjectDef &o : band.objects) {
            if (o.visible && !evaluateAt(*o.visible, o.pos).truthy())
                continue;
            itemOf(o, -1); // an unknown style is told before any highlight is evaluated
            int highlight = -1;
            for (int h = 0; h < static_cast<int>(o.highlights.size()); ++h)
                if (evaluateAt(*o.highlights[std::size_t(h)].condition, o.highlights[std::size_t(h)].pos).truthy()) {
                    highlight = h;
                    break;
                }
            // Made in its place: a copy of an item copies its font.
            const DrawItem &blank = itemOf(o, highlight);
            DrawItem &item = p.items.emplace_back(blank);
            p.objects.push_back(&o);
            switch (o.kind) {
            case ObjectDef::Kind::Line:
                item.kind = DrawItem::Kind::Line;
                item.frameWidth = o.own.frameWidth.value_or(0.2);
                item.frameColor = o.own.color.value_or(item.color);
                break;
            case ObjectDef::Kind::Rect:
                item.kind = DrawItem::Kind::Rect;
                break;
            case ObjectDef::Kind::Text:
                item.kind = DrawItem::Kind::Text;
                item.align = o.align;
                item.wordWrap = o.wordWrap;
                fillText(item, o);
                if (o.shrinkToFit)
                    shrinkToWidth(item, blank, o.rect.width());
                break;
            }
        }
        fitHeights(p, band);
        if (band.outline) {
            for (const auto &part : band.outline->parts)
                p.outline += part.expr ? formatValue(evaluateAt(*part.expr, band.pos), {}, {}) : part.literal;
        } else if (band.type == BandType::GroupHeader) {
            QStringList printed;
            for (const DrawItem &item : p.items)
                if (item.kind == DrawItem::Kind::Text && !item.text.trimmed().isEmpty())
                    printed << item.text.simplified();
            p.outline = printed.join(QLatin1Char(' '));
        }
        p.outline = p.outline.simplified();
        return p;
    }

    // The items take their objects' places; a growing text grows to hold
    // its text, and the band to hold it. A band grown by its text takes
    // down with it what reached its bottom (a row's fill, the rule under
    // it), so that a row reads as one.
    static void fitHeights(Prepared &p, const BandDef &band)
    {
        p.height = band.height;
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            DrawItem &item = p.items[i];
            const ObjectDef &o = *p.objects[i];
            item.rect = o.rect;
            if (o.kind == ObjectDef::Kind::Text && o.canGrow) {
                const double needed = measureTextHeight(item.font, o.rect.width(), item.text, o.align, o.wordWrap);
                if (needed > o.rect.height()) {
                    item.rect.setHeight(needed);
                    p.height = std::max(p.height, o.rect.y() + needed);
                }
            }
        }
        if (p.height > band.height)
            for (DrawItem &item : p.items)
                if (item.kind != DrawItem::Kind::Line && item.rect.bottom() >= band.height - 1e-6 &&
                    item.rect.bottom() < p.height)
                    item.rect.setBottom(p.height);
    }

    // The band cut where `room` mm end: its breaking texts (canBreak) keep
    // the lines that fit and the rest go to the second part, where its
    // other texts are printed again. None when the band has no breaking
    // text, when its other texts do not fit in the room or when not one
    // line of a breaking text does.
    static std::optional<std::pair<Prepared, Prepared>> breakAt(const Prepared &p, const BandDef &band, double room)
    {
        if (std::none_of(p.objects.begin(), p.objects.end(), [](const ObjectDef *o) { return o->canBreak; }))
            return std::nullopt;
        std::pair<Prepared, Prepared> parts{p, p};
        parts.second.outline.clear();
        bool moves = false;
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            const ObjectDef &o = *p.objects[i];
            if (!o.canBreak) {
                const double bottom =
                    o.kind == ObjectDef::Kind::Text && o.canGrow
                        ? o.rect.y() +
                              std::max(o.rect.height(), measureTextHeight(p.items[i].font, o.rect.width(),
                                                                          p.items[i].text, o.align, o.wordWrap))
                        : o.rect.bottom();
                if (bottom > room + 1e-6)
                    return std::nullopt;
                continue;
            }
            auto [here, rest] = linesThatFit(p.items[i], o, room - o.rect.y());
            moves = moves || !here.isEmpty();
            parts.first.items[i].text = here;
            parts.second.items[i].text = rest;
            // The exports take each part's text.
            parts.first.items[i].value = parts.second.items[i].value = Value();
        }
        if (!moves)
            return std::nullopt;
        fitHeights(parts.first, band);
        fitHeights(parts.second, band);
        if (parts.first.height > room + 1e-6)
            return std::nullopt;
        return parts;
    }

    // The lines of a growing text that fit in `height` mm of its box, and
    // the rest; its lines break where the pages break them.
    static std::pair<QString, QString> linesThatFit(const DrawItem &item, const ObjectDef &o, double height)
    {
        const auto measured = [&](const QString &t) {
            return measureTextHeight(item.font, o.rect.width(), t, o.align, o.wordWrap);
        };
        if (measured(item.text) <= height + 1e-6)
            return {item.text, QString()};
        QString shown = item.text;
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(shown, item.font, &measureDevice());
        QTextOption option(o.align & Qt::AlignHorizontal_Mask);
        option.setWrapMode(o.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
        layout.setTextOption(option);
        const double width = std::max(1.0, (o.rect.width() - 2 * kTextPadding) * kMeasureDpi / 25.4);
        std::vector<int> starts; // of the lines after the first
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            if (line.lineNumber() > 0)
                starts.push_back(line.textStart());
        }
        layout.endLayout();
        const auto head = [&](int lines) { return item.text.left(starts[std::size_t(lines - 1)]).trimmed(); };
        // The most lines whose text fits.
        int low = 0, high = int(starts.size());
        while (low < high) {
            const int lines = (low + high + 1) / 2;
            if (measured(head(lines)) <= height + 1e-6)
                low = lines;
            else
                high = lines - 1;
        }
        if (low == 0)
            return {QString(), item.text};
        return {head(low), item.text.mid(starts[std::size_t(low - 1)]).trimmed()};
    }

    // The widest line of a text in `font`, mm.
    static double widestLine(const QFont &font, const QString &text)
    {
        double widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, measureTextWidth(font, line));
        return widest;
    }

    // Whether `text` is clearly narrower than `room` mm in the look of
    // `blank` (an object's blank item): the widths of its characters,
    // measured once for the look, add up to less than the room by a margin
    // far beyond what kerning could add. Only one line of ASCII is judged
    // so; any other text is measured whole. Most amounts of a long report
    // are told this way without laying them out.
    bool clearlyNarrower(const DrawItem &blank, const QString &text, double room)
    {
        std::vector<double> &widths = m_charWidths[&blank];
        if (widths.empty())
            widths.assign(128, -1);
        double sum = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= 128 || u == u'\n')
                return false;
            double &w = widths[u];
            if (w < 0)
                w = measureTextWidth(blank.font, QString(c));
            sum += w;
        }
        return sum <= room - 0.5;
    }

    // A text wider than the room inside its box, `width` mm wide, takes
    // the largest font, in steps of a tenth of a point, that lets its
    // widest line fit. `blank` is the object's blank item in its look.
    void shrinkToWidth(DrawItem &item, const DrawItem &blank, double width)
    {
        const double room = width - 2 * kTextPadding;
        if (room <= 0 || clearlyNarrower(blank, item.text, room))
            return;
        const double widest = widestLine(item.font, item.text);
        if (widest <= room)
            return;
        Look look = item.look();
        const double full = look.font.pointSizeF();
        // Widths grow about in proportion to the size: start there, and
        // step down where hinting makes a size a little wider.
        for (int tenths = int(std::floor(full * room / widest * 10)); tenths > 1; --tenths) {
            look.font.setPointSizeF(tenths / 10.0);
            if (widestLine(look.font, item.text) <= room)
                break;
        }
        item.setLook(sharedLook(look));
    }

    // A group header starts an entry of the outline (not when it is
    // printed again on a later page); a data band with an outline text
    // starts one when its text differs from the entry before.
    void addOutline(const Prepared &p)
    {
        if (m_repeating || m_counting || p.outline.isEmpty())
            return;
        const int level = static_cast<int>(m_openHeaders.size());
        auto &outline = m_out.outline;
        if (m_band->type != BandType::GroupHeader && !outline.empty() && outline.back().level == level &&
            outline.back().text == p.outline)
            return;
        outline.push_back({p.outline, m_pagesDone, level});
    }

    void fillText(DrawItem &item, const ObjectDef &o)
    {
        QString text;
        for (const auto &part : o.text.parts) {
            if (!part.expr) {
                text += part.literal;
                continue;
            }
            if (m_deferTotal && isTotalPages(*part.expr)) {
                text += kPageTotalMark;
                item.pageTotal = true;
                if (o.text.isSingleExpression()) {
                    item.value = Value::fromInt(0); // the count, when it is known
                    item.decimals = 0;
                }
                continue;
            }
            const Value v = evaluateAt(*part.expr, o.pos);
            text += formatValue(v, o.format, o.dateFormat);
            if (o.text.isSingleExpression()) {
                item.value = v;
                if (v.isNumber())
                    item.decimals = !o.format.isEmpty()            ? patternDecimals(o.format)
                                    : v.kind() == Value::Kind::Int ? 0
                                                                   : 2;
            }
        }
        if (text.isEmpty())
            item.value = Value(); // a blank zero stays blank in the exports
        item.text = text;
    }

    // The band's items go to the page (moved out of `p`).
    void emitBand(const BandDef &band, Prepared &p, double top)
    {
        const bool pageBand = band.type == BandType::PageHeader || band.type == BandType::ColumnHeader ||
                              band.type == BandType::PageFooter;
        RenderedBand rb;
        rb.type = band.type;
        rb.page = m_pagesDone;
        rb.repeated = (pageBand && m_printed.contains(&band)) || m_repeating;
        m_printed.insert(&band);
        const int index = static_cast<int>(m_out.bands.size());
        m_out.bands.push_back(rb);
        const QPointF origin(m_pageDef->margins.left(), top);
        for (DrawItem &item : p.items) {
            item.rect.translate(origin);
            item.band = index;
            // What the report calls itself: the first text its title band
            // prints, else the first its page header prints (the title of
            // most layouts), else the layout's name.
            const bool titleBand = (m_title.isEmpty() && band.type == BandType::ReportTitle) ||
                                   (m_tituloCabecalho.isEmpty() && band.type == BandType::PageHeader);
            if (titleBand && item.kind == DrawItem::Kind::Text && !item.text.trimmed().isEmpty()) {
                if (m_title.isEmpty() && band.type == BandType::ReportTitle)
                    m_title = item.text.trimmed();
                else if (m_tituloCabecalho.isEmpty() && band.type == BandType::PageHeader)
                    m_tituloCabecalho = item.text.trimmed();
            }
            m_page.items.push_back(std::move(item));
        }
        p.items.clear();
    }

    // Places a band at the current position, on a new page when it does
    // not fit (or asks for one). False when it is hidden.
    bool place(const BandDef &band, bool pageTop = false)
    {
        const BandDef *saved = m_band;
        m_band = &band;
        Prepared p = prepare(band);
        // A band whose breaking texts do not fit in the room left breaks
        // there, when its other texts and a line of them fit.
        std::optional<std::pair<Prepared, Prepared>> parts;
        if (p.visible && !pageTop) {
            const bool newPage = band.startNewPage && m_pageBody && evaluateAt(*band.startNewPage, band.pos).truthy();
            const double kept =
                band.type == BandType::MasterData || band.type == BandType::GroupHeader ? m_keptBelow : 0;
            if (!newPage && m_pageBody && m_y + p.height > m_limit + 1e-6)
                parts = breakAt(p, band, m_limit - m_y);
            if (newPage || (m_pageBody && !parts && m_y + p.height + kept > m_limit + 1e-6)) {
                finishPage();
                startPage(false);
                m_band = &band;
                p = prepare(band);
            }
        }
        if (p.visible) {
            addOutline(p);
            // Page after page while what is left does not fit.
            for (;;) {
                if (!parts && !pageTop && m_y + p.height > m_limit + 1e-6)
                    parts = breakAt(p, band, m_limit - m_y);
                if (parts)
                    p = std::move(parts->first);
                emitBand(band, p, m_y);
                m_y += p.height;
                if (!pageTop)
                    m_pageBody = true;
                if (!parts)
                    break;
                finishPage();
                startPage(false);
                m_band = &band;
                p = std::move(parts->second);
                parts.reset();
            }
        }
        m_band = saved;
        return p.visible;
    }

    const DataSet *dataSetFor(const BandDef &band)
    {
        if (band.dataSet.isEmpty())
            return nullptr;
        const auto it = m_in.dataSets.constFind(lowerDataSet(band));
        if (it == m_in.dataSets.constEnd())
            throw Error(QStringLiteral("O conjunto de dados \"%1\" não foi fornecido ao mapa.").arg(band.dataSet),
                        band.pos);
        return it.value().get();
    }

    void setRow(const BandDef &band, int row, int line)
    {
        if (!band.dataSet.isEmpty())
            m_cursor[lowerDataSet(band)] = row;
        m_line = line;
    }

    void placeData(const BandDef &band)
    {
        static const std::vector<int> none;
        const auto found = m_slotsOfBand.constFind(&band);
        const std::vector<int> &bandSlots = found == m_slotsOfBand.constEnd() ? none : found.value();
        m_pending.assign(m_slots.size(), Value());
        const BandDef *saved = m_band;
        m_band = &band;
        for (int index : bandSlots) {
            const Slot &s = m_slots[index];
            m_pending[index] = s.call->args.empty() ? Value::fromInt(1) : evaluateAt(*s.call->args[0], band.pos);
        }
        m_band = saved;
        m_pendingBand = &band;
        const bool placed = place(band);
        m_pendingBand = nullptr;
        if (!placed)
            return;
        for (int index : bandSlots) {
            Slot &s = m_slots[index];
            s.report.add(m_pending[index]);
            s.page.add(m_pending[index]);
            for (Accumulator &g : s.groups)
                g.add(m_pending[index]);
        }
    }

    void runBlock(const DataBlock &block)
    {
        const BandDef &master = *block.master;
        const DataSet *ds = dataSetFor(master);
        const int rows = ds ? ds->rowCount() : 1;
        if (ds)
            m_active.push_back({ds, &m_cursor[lowerDataSet(master)]});
        const int levels = static_cast<int>(block.groupHeaders.size());
        std::vector<Value> previous(levels);
        // Each footer closes its group; the group's header stays open (and
        // printed again on a new page) until then.
        const size_t outerOpen = m_openHeaders.size();
        auto footers = [&](int downTo) {
            for (int l = levels - 1; l >= downTo; --l) {
                if (block.groupFooters[l])
                    place(*block.groupFooters[l]);
                m_openHeaders.resize(outerOpen + size_t(l));
            }
        };
        auto keysAt = [&](int row) {
            setRow(master, row, row + 1);
            std::vector<Value> keys(levels);
            for (int l = 0; l < levels; ++l) {
                const BandDef *header = block.groupHeaders[l];
                const BandDef *saved = m_band;
                m_band = header;
                keys[l] = evaluateAt(*header->condition, header->pos);
                m_band = saved;
            }
            return keys;
        };
        // The first level whose key differs; `levels` when none does.
        auto firstChange = [&](const std::vector<Value> &a, const std::vector<Value> &b) {
            for (int l = 0; l < levels; ++l)
                if (Value::compare(a[l], b[l]) != 0 || a[l].kind() != b[l].kind())
                    return l;
            return levels;
        };
        bool keeps = false;
        for (const BandDef *footer : block.groupFooters)
            keeps = keeps || (footer && footer->keepWithData);
        // The height a band takes on the current row; 0 when it is hidden.
        auto heightOf = [&](const BandDef &band) {
            const BandDef *saved = m_band;
            m_band = &band;
            const Prepared p = prepare(band);
            m_band = saved;
            return p.visible ? p.height : 0.0;
        };
        // What a heading row (keepWithNext) takes to the next page with it
        // when they do not fit: the rows of its group after it, down to
        // the first that is not a heading.
        auto keptWithNext = [&](int row, const std::vector<Value> &rowKeys) {
            double kept = 0;
            if (!master.keepWithNext || !block.details.empty())
                return kept;
            for (int r = row; r + 1 < rows; ++r) {
                setRow(master, r, r + 1);
                const BandDef *saved = m_band;
                m_band = &master;
                const bool heading = evaluateAt(*master.keepWithNext, master.pos).truthy();
                m_band = saved;
                if (!heading || firstChange(keysAt(r + 1), rowKeys) < levels)
                    break;
                kept += heightOf(master);
            }
            setRow(master, row, row + 1);
            return kept;
        };
        std::vector<Value> keys = rows > 0 ? keysAt(0) : std::vector<Value>();
        for (int row = 0; row < rows; ++row) {
            int changed = 0;
            if (row > 0) {
                changed = firstChange(keys, previous);
                if (changed < levels) {
                    // Footers see the last row of the group that ends.
                    setRow(master, row - 1, row);
                    footers(changed);
                }
            }
            setRow(master, row, row + 1);
            for (int l = changed; l < levels; ++l) {
                for (int index : slotsOfBlock(block))
                    std::fill(m_slots[index].groups.begin() + l, m_slots[index].groups.end(),
                              m_slots[index].blank());
                // A heading never ends a page: the headings under it and
                // the group's first line go to the next page with it.
                double below = 0;
                for (int inner = l + 1; inner < levels; ++inner)
                    below += heightOf(*block.groupHeaders[inner]);
                below += heightOf(master) + keptWithNext(row, keys);
                m_keptBelow = below;
                place(*block.groupHeaders[l]);
                m_keptBelow = 0;
                m_openHeaders.push_back(block.groupHeaders[l]);
            }
            // The next row decides which footers follow this one.
            std::vector<Value> next = row + 1 < rows ? keysAt(row + 1) : std::vector<Value>();
            setRow(master, row, row + 1);
            m_keptBelow = 0;
            if (keeps && block.details.empty()) {
                const int ends = next.empty() ? 0 : firstChange(next, keys);
                for (int l = levels - 1; l >= ends; --l)
                    if (const BandDef *footer = block.groupFooters[l]; footer && footer->keepWithData)
                        m_keptBelow += footer->height;
            }
            m_keptBelow += keptWithNext(row, keys);
            placeData(master);
            m_keptBelow = 0;
            for (const BandDef *detail : block.details)
                runDetail(master, *detail);
            previous = std::move(keys);
            keys = std::move(next);
        }
        if (rows > 0) {
            setRow(master, rows - 1, rows);
            footers(0);
        }
        m_openHeaders.resize(outerOpen);
        if (ds)
            m_active.pop_back();
    }

    std::vector<int> slotsOfBlock(const DataBlock &block) const
    {
        std::vector<int> out;
        for (size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i].block == &block)
                out.push_back(static_cast<int>(i));
        return out;
    }

    void runDetail(const BandDef &master, const BandDef &detail)
    {
        const DataSet *ds = dataSetFor(detail);
        std::vector<int> rows;
        if (detail.masterFields.isEmpty()) {
            rows.resize(ds->rowCount());
            std::iota(rows.begin(), rows.end(), 0);
        } else {
            const DataSet *masterSet = dataSetFor(master);
            if (!masterSet)
                throw Error(QStringLiteral("A banda de detalhe precisa de uma banda principal com dados."), detail.pos);
            const int masterRow = cursor(lowerDataSet(master));
            QStringList key;
            for (const QString &f : detail.masterFields) {
                const int column = masterSet->fieldIndex(f);
                if (column < 0)
                    throw Error(QStringLiteral("Campo desconhecido \"%1\" em \"%2\".").arg(f, master.dataSet),
                                detail.pos);
                key << keyString(Value::fromVariant(masterSet->value(masterRow, column)));
            }
            rows = detailIndex(detail, *ds).value(key.join(QChar(0x1f)));
        }
        m_active.push_back({ds, &m_cursor[lowerDataSet(detail)]});
        const int savedLine = m_line;
        for (size_t i = 0; i < rows.size(); ++i) {
            setRow(detail, rows[i], static_cast<int>(i) + 1);
            placeData(detail);
        }
        m_line = savedLine;
        m_active.pop_back();
    }

    int cursor(const QString &name) const
    {
        const auto it = m_cursor.find(name);
        return it == m_cursor.end() ? 0 : it->second;
    }

    // The current row of a data set: a linked one stands on its row
    // matching the master's current row (-1 when none matches).
    int rowOf(const QString &name, const DataSet &ds)
    {
        const auto link = m_in.links.constFind(name);
        if (link == m_in.links.constEnd())
            return cursor(name);
        const auto master = m_in.dataSets.constFind(link->master);
        if (master == m_in.dataSets.constEnd())
            throw Error(QStringLiteral("Conjunto de dados desconhecido \"%1\".").arg(link->master));
        const int masterRow = cursor(link->master);
        if (masterRow >= master.value()->rowCount())
            return -1;
        QStringList key;
        for (const QString &f : link->masterFields) {
            const int column = master.value()->fieldIndex(f);
            if (column < 0)
                throw Error(QStringLiteral("Campo desconhecido \"%1\" em \"%2\".").arg(f, link->master));
            key << keyString(Value::fromVariant(master.value()->value(masterRow, column)));
        }
        auto index = m_linkIndex.find(name);
        if (index == m_linkIndex.end()) {
            QHash<QString, int> rows;
            std::vector<int> columns;
            for (const QString &f : link->detailFields) {
                const int column = ds.fieldIndex(f);
                if (column < 0)
                    throw Error(QStringLiteral("Campo desconhecido \"%1\" em \"%2\".").arg(f, name));
                columns.push_back(column);
            }
            for (int r = 0; r < ds.rowCount(); ++r) {
                QStringList k;
                for (int c : columns)
                    k << keyString(Value::fromVariant(ds.value(r, c)));
                const QString chave = k.join(QChar(0x1f));
                if (!rows.contains(chave))
                    rows.insert(chave, r);
            }
            index = m_linkIndex.insert(name, std::move(rows));
        }
        return index->value(key.join(QChar(0x1f)), -1);
    }

    const QHash<QString, std::vector<int>> &detailIndex(const BandDef &detail, const DataSet &ds)
    {
        auto it = m_detailIndex.find(&detail);
        if (it != m_detailIndex.end())
            return it.value();
        std::vector<int> columns;
        for (const QString &f : detail.detailFields) {
            const int column = ds.fieldIndex(f);
            if (column < 0)
                throw Error(QStringLiteral("Campo desconhecido \"%1\" em \"%2\".").arg(f, detail.dataSet), detail.pos);
            columns.push_back(column);
        }
        QHash<QString, std::vector<int>> index;
        for (int r = 0; r < ds.rowCount(); ++r) {
            QStringList key;
            for (int c : columns)
                key << keyString(Value::fromVariant(ds.value(r, c)));
            index[key.join(QChar(0x1f))].push_back(r);
        }
        return m_detailIndex.insert(&detail, std::move(index)).value();
    }

    // A band's data set by its name in lower case, worked out once.
    const QString &lowerDataSet(const BandDef &band)
    {
        auto it = m_lowerDataSet.find(&band);
        if (it == m_lowerDataSet.end())
            it = m_lowerDataSet.emplace(&band, band.dataSet.toLower()).first;
        return it->second;
    }

    RefInfo &refInfo(const Expr &ref)
    {
        auto it = m_refInfo.find(&ref);
        if (it != m_refInfo.end())
            return it->second;
        RefInfo info;
        info.dataSet = ref.dataSet.toLower();
        if (ref.dataSet.isEmpty()) {
            const QString lower = ref.name.toLower();
            info.builtin = lower == QLatin1String("page")         ? Builtin::Page
                           : lower == QLatin1String("totalpages") ? Builtin::TotalPages
                           : lower == QLatin1String("date")       ? Builtin::Date
                           : lower == QLatin1String("time")       ? Builtin::Time
                           : lower == QLatin1String("line")       ? Builtin::Line
                                                                  : Builtin::None;
        }
        return m_refInfo.emplace(&ref, std::move(info)).first->second;
    }

    const RenderInput &m_in;
    const Layout &m_layout;
    std::unordered_map<const Expr *, RefInfo> m_refInfo;
    std::unordered_map<const BandDef *, QString> m_lowerDataSet;
    // A new item copies this one: a default font costs a look-up of the
    // application's font, a copy does not.
    const DrawItem m_blankItem;
    std::unordered_map<const ObjectDef *, std::vector<std::optional<DrawItem>>> m_itemsOfObject;
    std::deque<Look> m_sharedLooks;
    // The widths of the ASCII characters (-1: not measured yet) in the look
    // of an object's blank item, for the texts that shrink to fit.
    std::unordered_map<const DrawItem *, std::vector<double>> m_charWidths;
    QHash<QString, StyleDef> m_styles;
    QHash<const BandDef *, Placement> m_placement;
    std::vector<Slot> m_slots;
    QHash<const Expr *, int> m_slotOf;
    QHash<const BandDef *, std::vector<int>> m_slotsOfBand;
    QHash<const BandDef *, QHash<QString, std::vector<int>>> m_detailIndex;
    QHash<QString, QHash<QString, int>> m_linkIndex;

    RenderedReport m_out;
    RenderedPage m_page; // the page being filled
    bool m_hasPage = false;
    bool m_counting = false;
    bool m_deferTotal = false; // the page count is written in at the end
    int m_pagesDone = 0; // pages finished in this pass
    QString m_title;
    QString m_tituloCabecalho;
    const PageDef *m_pageDef = nullptr;
    const BandDef *m_band = nullptr; // the band whose expressions are evaluated
    QSet<const BandDef *> m_printed;
    std::vector<ActiveData> m_active;
    // Data set (lower case) -> current row; a node stays where it is, so
    // the active data sets point at their rows.
    std::map<QString, int> m_cursor;
    std::vector<Value> m_pending; // this row's aggregate values, by slot
    const BandDef *m_pendingBand = nullptr;
    int m_pageNumber = 0;
    int m_totalPages = 0;
    int m_line = 0;
    double m_y = 0;
    double m_limit = 0;
    bool m_pageBody = false;
    // The group headers whose groups are open, outermost first.
    std::vector<const BandDef *> m_openHeaders;
    // Set while open group headers are printed again on a new page.
    bool m_repeating = false;
    // What must come on the same page as the band placed: the first line
    // under a group header, the rows under a heading row, the footers
    // kept with a group's last row.
    double m_keptBelow = 0;
};

} // namespace

QPaintDevice &measureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        i.setDotsPerMeterX(qRound(kMeasureDpi / 0.0254));
        i.setDotsPerMeterY(qRound(kMeasureDpi / 0.0254));
        return i;
    }();
    return image;
}

double measureTextHeight(const QFont &font, double widthMm, const QString &text, Qt::Alignment align, bool wordWrap)
{
    const double pxPerMm = kMeasureDpi / 25.4;
    const QFontMetricsF metrics(font, &measureDevice());
    const double width = std::max(1.0, (widthMm - 2 * kTextPadding) * pxPerMm);
    int flags = static_cast<int>(align);
    if (wordWrap)
        flags |= Qt::TextWordWrap;
    const QRectF r = metrics.boundingRect(QRectF(0, 0, width, 1e7), flags, text.isEmpty() ? QStringLiteral(" ") : text);
    return r.height() / pxPerMm;
}

double measureTextWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font, &measureDevice());
    return metrics.horizontalAdvance(text) / (kMeasureDpi / 25.4);
}

RenderedReport render(const RenderInput &input)
{
    try {
        return Renderer(input).run();
    } catch (const Error &e) {
        throw e.source().isEmpty() ? e.withSource(input.layout->source) : e;
    } catch (const MoneyOverflow &) {
        throw Error(MoneyOverflow::text(), {}, input.layout->source);
    }
}

} // namespace report
