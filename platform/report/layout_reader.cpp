/*
 * Parses the XML of a layout or a style sheet in one forward pass and refuses what it does not
 * know, reporting the place. Reader walks the elements and hands the attributes of each to an
 * Attributes object, which checks their names and converts their values. The methods for nested
 * elements read up to their own end tag, and nextChild() counts on that. Once the bands of a page
 * are read, arrange() links them into data blocks. Errors travel as exceptions to the two public
 * functions, which add the source name.
 */
#include "platform/report/layout.h"

#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>

namespace report
{

namespace
{

// Reads one element's attributes, refusing those it does not know.
class Attributes
{
public:
    // Copies the attributes, the position and the element name, so errors can still point at this
    // element after the reader has moved on. The name check runs here, before a value is
    // converted, so a misspelt attribute is reported instead of silently taking its default.
    Attributes(const QXmlStreamReader &xml, SourcePos pos, QStringList allowed)
        : m_attributes(xml.attributes()), m_pos(pos), m_element(xml.name().toString())
    {
        for (const auto &a : m_attributes)
            if (!allowed.contains(a.name().toString()))
                fail(QStringLiteral("Atributo desconhecido \"%1\" em <%2>.").arg(a.name().toString(), m_element));
    }

    [[noreturn]] void fail(const QString &message) const { throw Error(message, m_pos); }

    // Tells an absent attribute from an empty one. Absent gives the default or leaves a style
    // attribute unset; an empty number, flag or colour is present and fails to convert.
    bool has(const char *name) const { return m_attributes.hasAttribute(QLatin1String(name)); }
    QString text(const char *name, const QString &fallback = {}) const
    {
        return has(name) ? m_attributes.value(QLatin1String(name)).toString() : fallback;
    }

    // Unset when the attribute is absent. Negative values are refused, so an object cannot start
    // left of its band or above it. The decimal sign is a point in any locale: "10.5" is read,
    // "10,5" is an error.
    std::optional<double> number(const char *name) const
    {
        if (!has(name))
            return std::nullopt;
        bool ok = false;
        const double v = text(name).trimmed().toDouble(&ok);
        if (!ok || v < 0)
            fail(QStringLiteral("Valor inválido \"%1\" no atributo \"%2\".").arg(text(name), QLatin1String(name)));
        return v;
    }

    double required(const char *name) const
    {
        const auto v = number(name);
        if (!v)
            fail(QStringLiteral("Falta o atributo \"%1\" em <%2>.").arg(QLatin1String(name), m_element));
        return *v;
    }

    // Has three results, since a style must tell "false" from not given: bold="false" switches off
    // the bold of the style below, while no attribute keeps it.
    std::optional<bool> flag(const char *name) const
    {
        if (!has(name))
            return std::nullopt;
        const QString v = text(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        fail(QStringLiteral("Valor inválido \"%1\" no atributo \"%2\".").arg(text(name), QLatin1String(name)));
    }

    std::optional<QColor> color(const char *name) const
    {
        if (!has(name))
            return std::nullopt;
        const QString v = text(name).trimmed();
        // "none" gives a set value that holds an invalid colour, not an unset one. Overlaid on a
        // style with a fill, it removes the fill, where an absent attribute would keep it.
        if (v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return QColor();
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("Cor inválida \"%1\" no atributo \"%2\".").arg(v, QLatin1String(name)));
        return c;
    }

    ExprPtr expression(const char *name) const
    {
        if (!has(name))
            return nullptr;
        try {
            // A whole expression in brackets, as in a text box, is accepted.
            const QString source = text(name).trimmed();
            if (source.startsWith(QLatin1Char('[')) && source.endsWith(QLatin1Char(']'))) {
                // Brackets at both ends do not prove a single expression: "[a] + [b]" has them
                // too. Only a template that is one expression is unwrapped; otherwise the source
                // goes on to parseExpression() as it stands.
                const TextTemplate t = parseTemplate(source);
                if (t.isSingleExpression())
                    return t.parts.front().expr;
            }
            return parseExpression(source);
        } catch (const Error &e) {
            // The parser counts its column within the attribute value, which is no position in the
            // file. It therefore goes into the message, and the error itself carries the position
            // of the element.
            fail(QStringLiteral("Expressão inválida no atributo \"%1\": %2 (posição %3).")
                     .arg(QLatin1String(name), e.message())
                     .arg(e.column()));
        }
    }

    // Unlike expression(), this takes text mixed with bracketed expressions. Absent gives no
    // template at all, which a band's outline tells apart from one that is given but empty.
    std::optional<TextTemplate> textTemplate(const char *name) const
    {
        if (!has(name))
            return std::nullopt;
        try {
            return parseTemplate(text(name).trimmed());
        } catch (const Error &e) {
            fail(QStringLiteral("Expressão inválida no atributo \"%1\": %2 (posição %3).")
                     .arg(QLatin1String(name), e.message())
                     .arg(e.column()));
        }
    }

    // Fills in just the attributes present, so the result can be overlaid on another style without
    // wiping what that one sets. The names read here must also stand in kStyleAttributes, or the
    // constructor refuses them first.
    StyleDef style() const
    {
        StyleDef s;
        s.name = text("name");
        if (has("font"))
            s.font = text("font");
        s.size = number("size");
        s.bold = flag("bold");
        s.italic = flag("italic");
        s.underline = flag("underline");
        s.color = color("color");
        s.fill = color("fill");
        if (has("frame"))
            s.frame = frameSides(text("frame"));
        s.frameWidth = number("frameWidth");
        s.frameColor = color("frameColor");
        return s;
    }

private:
    // Joins a comma list into FrameSide flags, ignoring case and blanks: "left, Top" gives 1 | 2 =
    // 3. "none" adds no side and takes none away, so "none,left" is still left. An empty value
    // gives FrameNone as a set value, which removes the frame of a style below.
    int frameSides(const QString &value) const
    {
        int sides = FrameNone;
        for (QString part : value.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            part = part.trimmed().toLower();
            if (part == QLatin1String("all"))
                sides |= FrameAll;
            else if (part == QLatin1String("none"))
                ;
            else if (part == QLatin1String("left"))
                sides |= FrameLeft;
            else if (part == QLatin1String("top"))
                sides |= FrameTop;
            else if (part == QLatin1String("right"))
                sides |= FrameRight;
            else if (part == QLatin1String("bottom"))
                sides |= FrameBottom;
            else
                fail(QStringLiteral("Lado de moldura desconhecido \"%1\".").arg(part));
        }
        return sides;
    }

    QXmlStreamAttributes m_attributes;
    SourcePos m_pos;
    QString m_element;
};

// Shared by <style> and <text>, the two elements whose look is read with Attributes::style(). An
// attribute added there has to be added here as well.
const QStringList kStyleAttributes{
    QStringLiteral("font"),       QStringLiteral("size"),      QStringLiteral("bold"), QStringLiteral("italic"),
    QStringLiteral("underline"),  QStringLiteral("color"),     QStringLiteral("fill"), QStringLiteral("frame"),
    QStringLiteral("frameWidth"), QStringLiteral("frameColor")};

QStringList withStyle(QStringList names)
{
    return names + kStyleAttributes;
}

// Holds the state of one pass over one document. The reader only moves forward, so an instance
// serves for a single call of readLayout() or readStyleSheet().
class Reader
{
public:
    explicit Reader(const QString &xml) : m_xml(xml), m_text(xml)
    {
        // Records the offset at which each line starts, for pos() to search. "ab\ncd" gives 0 and
        // 3; the 0 is there even for empty text, so pos() finds a line for any offset.
        m_lineStarts.push_back(0);
        for (int i = 0; i < xml.size(); ++i)
            if (xml[i] == QLatin1Char('\n'))
                m_lineStarts.push_back(i + 1);
    }

    // Styles and pages may come in any order and mixed. Style names used by objects and highlights
    // are kept as text and not looked up here, so a name that matches no style raises no error in
    // this pass.
    Layout readLayout()
    {
        Layout layout;
        if (!nextElement() || m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("O elemento principal deve ser <report>."));
        layout.name = Attributes(m_xml, pos(), {QStringLiteral("name")}).text("name");
        while (nextChild()) {
            if (m_xml.name() == QLatin1String("style")) {
                layout.styles.push_back(readStyle());
            } else if (m_xml.name() == QLatin1String("page")) {
                layout.pages.push_back(readPage());
            } else {
                unknownElement();
            }
        }
        // The lack of a page has no element of its own to point at, so the error names the start
        // of the document.
        if (layout.pages.empty())
            throw Error(QStringLiteral("O mapa não tem nenhuma página (<page>)."), SourcePos{1, 1});
        // Reads on past the closing tag of the root, so that malformed content after it is an
        // error too.
        finish();
        return layout;
    }

    std::vector<StyleDef> readStyleSheet()
    {
        std::vector<StyleDef> styles;
        if (!nextElement() || m_xml.name() != QLatin1String("styleSheet"))
            fail(QStringLiteral("O elemento principal deve ser <styleSheet>."));
        // Built for its constructor alone, which refuses attributes other than name. The name
        // itself is not kept.
        Attributes(m_xml, pos(), {QStringLiteral("name")});
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("style"))
                unknownElement();
            styles.push_back(readStyle());
        }
        finish();
        return styles;
    }

private:
    // Where the current token (an element's "<") begins.
    SourcePos pos() const
    {
        // The reader may have looked one character past the previous
        // token: go back to the "<" that opens this one.
        qint64 at = std::min<qint64>(m_tokenStart, m_text.size() - 1);
        while (at > 0 && m_text[at] != QLatin1Char('<'))
            --at;
        at = std::max<qint64>(at, 0);
        // Finds the first line that starts after the offset; its index is the line number counted
        // from 1. With line starts 0 and 3 and a "<" at 4, next is the end, index 2, so the line
        // is 2 and the column 4 - 3 + 1 = 2.
        const auto next = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), at);
        const int line = static_cast<int>(next - m_lineStarts.begin());
        return SourcePos{line, static_cast<int>(at - *(next - 1)) + 1};
    }

    // Points at the token read last. Once the children of an element are read that is no longer
    // its opening tag, so methods that report later keep the position they took at the start.
    [[noreturn]] void fail(const QString &message) const { throw Error(message, pos()); }

    // Takes the position from the XML reader and not from pos(), since a syntax fault may lie well
    // inside a token.
    void checkXml() const
    {
        if (m_xml.hasError())
            throw Error(QStringLiteral("XML inválido: %1").arg(m_xml.errorString()),
                        SourcePos{static_cast<int>(m_xml.lineNumber()), static_cast<int>(m_xml.columnNumber())});
    }

    // The one place where the XML reader advances. The offset has to be taken before readNext(),
    // which leaves it behind the new token. Checking for errors straight after means callers meet
    // valid tokens only.
    void read()
    {
        m_tokenStart = m_xml.characterOffset();
        m_xml.readNext();
        checkXml();
    }

    // The first element of the document.
    bool nextElement()
    {
        // Passes over what may stand before the root, such as the XML declaration and comments.
        while (!m_xml.atEnd()) {
            read();
            if (m_xml.isStartElement())
                return true;
        }
        checkXml();
        return false;
    }

    // The next child element of the current element; false at its end.
    // Text between child elements must be blank.
    bool nextChild()
    {
        // The previous child must have been read through its end tag. Otherwise that tag would be
        // taken here for the end of the parent, and the rest of the parent's children would be
        // lost to the caller's loop.
        while (!m_xml.atEnd()) {
            read();
            if (m_xml.isStartElement())
                return true;
            if (m_xml.isEndElement())
                return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                fail(QStringLiteral("Texto inesperado \"%1\".").arg(m_xml.text().toString().trimmed()));
        }
        checkXml();
        return false;
    }

    void finish()
    {
        while (!m_xml.atEnd()) {
            read();
        }
    }

    // Names the current token, so it has to be called while the unknown start tag is still the
    // last one read.
    [[noreturn]] void unknownElement() const
    {
        fail(QStringLiteral("Elemento desconhecido <%1>.").arg(m_xml.name().toString()));
    }

    StyleDef readStyle()
    {
        const Attributes a(m_xml, pos(), withStyle({QStringLiteral("name")}));
        StyleDef s = a.style();
        if (s.name.isEmpty())
            a.fail(QStringLiteral("Falta o nome do estilo."));
        // Does two jobs: it refuses a child element, and it moves the reader past </style>, as the
        // caller's nextChild() needs.
        if (nextChild())
            unknownElement();
        return s;
    }

    PageDef readPage()
    {
        PageDef page;
        // Taken before any child is read, as pos() moves with the reader.
        page.pos = pos();
        const Attributes a(m_xml, page.pos,
                           {QStringLiteral("name"), QStringLiteral("size"), QStringLiteral("orientation"),
                            QStringLiteral("width"), QStringLiteral("height"), QStringLiteral("left"),
                            QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom"),
                            QStringLiteral("visible")});
        page.name = a.text("name", QStringLiteral("Page1"));
        const QString size = a.text("size", QStringLiteral("A4")).trimmed().toUpper();
        // Either measure selects a custom size, and then both are required. The size attribute is
        // not looked at in that case, not even to refuse an unknown value.
        if (a.has("width") || a.has("height")) {
            // An exact match keeps the measures as given, where a fuzzy one could turn them into a
            // standard size close by.
            page.pageSize = QPageSize(QSizeF(a.required("width"), a.required("height")), QPageSize::Millimeter,
                                      QString(), QPageSize::ExactMatch);
        } else if (size == QLatin1String("A4")) {
            page.pageSize = QPageSize(QPageSize::A4);
        } else if (size == QLatin1String("A3")) {
            page.pageSize = QPageSize(QPageSize::A3);
        } else if (size == QLatin1String("LETTER")) {
            page.pageSize = QPageSize(QPageSize::Letter);
        } else {
            a.fail(QStringLiteral("Tamanho de página desconhecido \"%1\".").arg(size));
        }
        const QString orientation = a.text("orientation", QStringLiteral("portrait")).trimmed().toLower();
        if (orientation == QLatin1String("landscape"))
            page.orientation = QPageLayout::Landscape;
        else if (orientation != QLatin1String("portrait"))
            a.fail(QStringLiteral("Orientação desconhecida \"%1\".").arg(orientation));
        // Each margin falls back on its own: left="20" alone gives 20 on the left and 10 mm on the
        // other sides.
        page.margins = QMarginsF(a.number("left").value_or(10), a.number("top").value_or(10),
                                 a.number("right").value_or(10), a.number("bottom").value_or(10));
        page.visible = a.expression("visible");
        while (nextChild()) {
            if (m_xml.name() != QLatin1String("band"))
                unknownElement();
            // Bands are held by pointer, so the raw pointers that arrange() hands out stay good
            // when this vector grows or the page is moved.
            page.bands.push_back(readBand());
        }
        // Has to wait for the last band: a group header is valid only if a data band follows it.
        arrange(page);
        return page;
    }

    std::unique_ptr<BandDef> readBand()
    {
        auto band = std::make_unique<BandDef>();
        band->pos = pos();
        const Attributes a(m_xml, band->pos,
                           {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("height"),
                            QStringLiteral("visible"), QStringLiteral("startNewPage"), QStringLiteral("condition"),
                            QStringLiteral("dataSet"), QStringLiteral("masterFields"), QStringLiteral("detailFields"),
                            QStringLiteral("reprintOnNewPage"), QStringLiteral("keepWithData"),
                            QStringLiteral("keepWithNext"), QStringLiteral("outline")});
        // The spelling of the types comes from bandTypeName(), compared without case. A new
        // BandType needs an entry both there and in this list, or the layout is refused as having
        // an unknown band type.
        static const QList<BandType> types{BandType::ReportTitle, BandType::PageHeader, BandType::ColumnHeader,
                                           BandType::GroupHeader, BandType::MasterData, BandType::DetailData,
                                           BandType::GroupFooter, BandType::Summary,    BandType::PageFooter};
        const QString type = a.text("type");
        bool known = false;
        for (BandType t : types)
            if (bandTypeName(t).compare(type, Qt::CaseInsensitive) == 0) {
                band->type = t;
                known = true;
            }
        if (!known)
            a.fail(QStringLiteral("Tipo de banda desconhecido \"%1\".").arg(type));
        band->name = a.text("name");
        band->height = a.required("height");
        band->visible = a.expression("visible");
        band->startNewPage = a.expression("startNewPage");
        band->condition = a.expression("condition");
        band->dataSet = a.text("dataSet").trimmed();
        // Splits at semicolons and drops empty parts, so "id; year;" gives "id" and "year". Parts
        // are dropped before they are trimmed: one made of blanks stays in the list as an empty
        // name and counts in the length check below.
        auto list = [](const QString &s) {
            QStringList out;
            for (const QString &p : s.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                out << p.trimmed();
            return out;
        };
        band->masterFields = list(a.text("masterFields"));
        band->detailFields = list(a.text("detailFields"));
        band->reprintOnNewPage = a.flag("reprintOnNewPage").value_or(false);
        band->keepWithData = a.flag("keepWithData").value_or(false);
        band->keepWithNext = a.expression("keepWithNext");
        band->outline = a.textTemplate("outline");
        // The constructor of Attributes accepts every band attribute on every band type, so these
        // checks refuse those that do not suit the type. They test the value read:
        // reprintOnNewPage="false" passes on any band.
        if (band->reprintOnNewPage && band->type != BandType::GroupHeader)
            a.fail(QStringLiteral("Só o cabeçalho de grupo tem o atributo \"reprintOnNewPage\"."));
        if (band->keepWithData && band->type != BandType::GroupFooter)
            a.fail(QStringLiteral("Só o rodapé de grupo tem o atributo \"keepWithData\"."));
        if (band->keepWithNext && band->type != BandType::MasterData)
            a.fail(QStringLiteral("Só a banda de dados principal tem o atributo \"keepWithNext\"."));
        if (band->outline && band->type != BandType::GroupHeader && band->type != BandType::MasterData &&
            band->type != BandType::DetailData)
            a.fail(QStringLiteral("Só os cabeçalhos de grupo e as bandas de dados têm o atributo \"outline\"."));
        if (band->type == BandType::GroupHeader && !band->condition)
            a.fail(QStringLiteral("O cabeçalho de grupo precisa do atributo \"condition\"."));
        if (band->type != BandType::GroupHeader && band->condition)
            a.fail(QStringLiteral("Só o cabeçalho de grupo tem o atributo \"condition\"."));
        // A master band may go without a data set and is then printed once; a detail band must
        // have one.
        const bool data = band->type == BandType::MasterData || band->type == BandType::DetailData;
        if (!data && !band->dataSet.isEmpty())
            a.fail(QStringLiteral("Só as bandas de dados têm o atributo \"dataSet\"."));
        if (band->type == BandType::DetailData && band->dataSet.isEmpty())
            a.fail(QStringLiteral("A banda de detalhe precisa do atributo \"dataSet\"."));
        // Fields are linked by position, first with first, so both lists need the same length.
        // That also makes it enough to test one of them for emptiness on bands other than detail
        // bands.
        if (band->masterFields.size() != band->detailFields.size() ||
            (!band->masterFields.isEmpty() && band->type != BandType::DetailData))
            a.fail(QStringLiteral("Os campos de ligação (\"masterFields\", \"detailFields\") não correspondem."));
        while (nextChild())
            band->objects.push_back(readObject());
        return band;
    }

    ObjectDef readObject()
    {
        ObjectDef o;
        o.pos = pos();
        const QString element = m_xml.name().toString();
        // The attributes each kind takes. The list is completed by element name before Attributes
        // is built, so that wordWrap on a <line>, for example, is refused.
        QStringList allowed{QStringLiteral("x"),    QStringLiteral("y"),    QStringLiteral("w"),
                            QStringLiteral("h"),    QStringLiteral("name"), QStringLiteral("visible"),
                            QStringLiteral("style")};
        if (element == QLatin1String("text")) {
            o.kind = ObjectDef::Kind::Text;
            allowed = withStyle(allowed + QStringList{QStringLiteral("align"), QStringLiteral("valign"),
                                                      QStringLiteral("wordWrap"), QStringLiteral("canGrow"),
                                                      QStringLiteral("shrinkToFit"), QStringLiteral("canBreak"),
                                                      QStringLiteral("format"), QStringLiteral("dateFormat")});
        } else if (element == QLatin1String("line")) {
            o.kind = ObjectDef::Kind::Line;
            allowed << QStringLiteral("color") << QStringLiteral("width");
        } else if (element == QLatin1String("rect")) {
            o.kind = ObjectDef::Kind::Rect;
            allowed << QStringLiteral("fill") << QStringLiteral("frameColor") << QStringLiteral("frameWidth");
        } else {
            unknownElement();
        }
        const Attributes a(m_xml, o.pos, allowed);
        // A missing coordinate or measure is 0, so an object without "w" and "h" has an empty box
        // and no error.
        o.rect = QRectF(a.number("x").value_or(0), a.number("y").value_or(0), a.number("w").value_or(0),
                        a.number("h").value_or(0));
        o.name = a.text("name");
        o.visible = a.expression("visible");
        o.styleName = a.text("style");
        if (o.kind == ObjectDef::Kind::Line) {
            // A line keeps its "width" attribute, the thickness of the stroke, as frameWidth; its
            // length comes from "w" and "h". What is not given stays unset and is left to the
            // style.
            o.own.color = a.color("color");
            o.own.frameWidth = a.number("width");
        } else if (o.kind == ObjectDef::Kind::Rect) {
            o.own.fill = a.color("fill");
            o.own.frameColor = a.color("frameColor");
            o.own.frameWidth = a.number("frameWidth");
            // A rectangle has no frame attribute, so all four sides are set as its own, over
            // whatever frame its style may have.
            o.own.frame = FrameAll;
        } else {
            o.own = a.style();
            // On a text, "name" is the name of the object, already stored above.
            // Attributes::style() read it as a style name, which these own attributes do not have.
            o.own.name.clear();
            o.align = alignment(a);
            o.wordWrap = a.flag("wordWrap").value_or(false);
            o.canGrow = a.flag("canGrow").value_or(false);
            o.shrinkToFit = a.flag("shrinkToFit").value_or(false);
            if (o.shrinkToFit && o.wordWrap)
                a.fail(QStringLiteral("Um texto com \"wordWrap\" não pode ter \"shrinkToFit\": as linhas dobram, não "
                                      "encolhem."));
            o.canBreak = a.flag("canBreak").value_or(false);
            // Needs canGrow to have been read already, so keep this after it.
            if (o.canBreak && !o.canGrow)
                a.fail(QStringLiteral("Um texto com \"canBreak\" precisa de \"canGrow\": só um texto que cresce passa "
                                      "de uma página para a outra."));
            o.format = a.text("format");
            o.dateFormat = a.text("dateFormat");
        }
        // Text may arrive in several tokens, for instance around a comment or a CDATA section, and
        // is therefore joined. Only what stands before the first <highlight> counts, so the line
        // breaks and indentation between highlights do not end up in the printed text.
        QString content;
        bool readingText = true;
        while (!m_xml.atEnd()) {
            read();
            // This end tag is the object's own, because readHighlight() has already read the one
            // of each highlight.
            if (m_xml.isEndElement())
                break;
            if (m_xml.isCharacters()) {
                if (o.kind != ObjectDef::Kind::Text && !m_xml.isWhitespace())
                    fail(QStringLiteral("<%1> não tem texto.").arg(element));
                if (readingText)
                    content += m_xml.text();
            } else if (m_xml.isStartElement()) {
                if (m_xml.name() != QLatin1String("highlight") || o.kind != ObjectDef::Kind::Text)
                    unknownElement();
                readingText = false;
                o.highlights.push_back(readHighlight());
            }
        }
        if (o.kind == ObjectDef::Kind::Text) {
            // Trims the ends alone; line breaks inside the text are kept.
            o.sourceText = content.trimmed();
            try {
                o.text = parseTemplate(o.sourceText);
            } catch (const Error &e) {
                // Uses the saved position, since pos() would by now give the closing tag. The
                // parser's column counts within the trimmed text and so goes into the message.
                throw Error(
                    QStringLiteral("Expressão inválida no texto: %1 (posição %2).").arg(e.message()).arg(e.column()),
                    o.pos);
            }
        }
        return o;
    }

    Highlight readHighlight()
    {
        Highlight h;
        h.pos = pos();
        const Attributes a(m_xml, h.pos, {QStringLiteral("condition"), QStringLiteral("style")});
        h.condition = a.expression("condition");
        h.style = a.text("style");
        if (!h.condition || h.style.isEmpty())
            a.fail(QStringLiteral("<highlight> precisa de \"condition\" e \"style\"."));
        // Refuses a child and reads </highlight>, so that the loop in readObject() does not take
        // it for the end of the text.
        if (nextChild())
            unknownElement();
        return h;
    }

    // Gives one horizontal and one vertical flag, left and top when not given. An empty or unknown
    // value is an error, never a silent default.
    static Qt::Alignment alignment(const Attributes &a)
    {
        Qt::Alignment align;
        const QString h = a.text("align", QStringLiteral("left")).trimmed().toLower();
        if (h == QLatin1String("left"))
            align |= Qt::AlignLeft;
        else if (h == QLatin1String("center"))
            align |= Qt::AlignHCenter;
        else if (h == QLatin1String("right"))
            align |= Qt::AlignRight;
        else if (h == QLatin1String("justify"))
            align |= Qt::AlignJustify;
        else
            a.fail(QStringLiteral("Alinhamento desconhecido \"%1\".").arg(h));
        const QString v = a.text("valign", QStringLiteral("top")).trimmed().toLower();
        if (v == QLatin1String("top"))
            align |= Qt::AlignTop;
        else if (v == QLatin1String("center"))
            align |= Qt::AlignVCenter;
        else if (v == QLatin1String("bottom"))
            align |= Qt::AlignBottom;
        else
            a.fail(QStringLiteral("Alinhamento vertical desconhecido \"%1\".").arg(v));
        return align;
    }

    // Ties the flat band list of a page into its structure: group headers
    // before their data band, detail bands after it, group footers after
    // those, innermost group first.
    static void arrange(PageDef &page)
    {
        std::vector<BandDef *> pendingHeaders;
        // The block that detail bands and group footers still attach to, or null. It points into
        // page.blocks, whose elements may move when a block is added, so it is set anew after each
        // push_back().
        DataBlock *open = nullptr;
        size_t footers = 0;
        // Fills the page's pointer for a band type that may occur once. A second band of the type
        // is refused at its own position instead of replacing the first.
        auto single = [](BandDef *&slot, BandDef *band) {
            if (slot)
                throw Error(QStringLiteral("Banda \"%1\" repetida na página.").arg(bandTypeName(band->type)),
                            band->pos);
            slot = band;
        };
        for (const auto &owned : page.bands) {
            BandDef *band = owned.get();
            switch (band->type) {
            case BandType::ReportTitle:
                single(page.reportTitle, band);
                // A title, a summary or a new group header closes the block, so a detail band or
                // group footer after it is refused. Page headers, column headers and page footers
                // leave the block open and may stand among its bands.
                open = nullptr;
                break;
            case BandType::PageHeader:
                single(page.pageHeader, band);
                break;
            case BandType::ColumnHeader:
                single(page.columnHeader, band);
                break;
            case BandType::Summary:
                single(page.summary, band);
                open = nullptr;
                break;
            case BandType::PageFooter:
                single(page.pageFooter, band);
                break;
            case BandType::GroupHeader:
                open = nullptr;
                pendingHeaders.push_back(band);
                break;
            case BandType::MasterData: {
                DataBlock block;
                block.master = band;
                // The data band takes all headers waiting, outermost first as they were written.
                // The footers get as many null slots, so both vectors keep the same length and the
                // same index means the same group.
                block.groupHeaders = pendingHeaders;
                block.groupFooters.assign(pendingHeaders.size(), nullptr);
                pendingHeaders.clear();
                page.blocks.push_back(block);
                open = &page.blocks.back();
                footers = 0;
                break;
            }
            case BandType::DetailData:
                // The first footer ends the details of a block: a detail band after it would stand
                // outside its group.
                if (!open || footers > 0)
                    throw Error(QStringLiteral("Banda de detalhe sem banda de dados principal antes dela."), band->pos);
                open->details.push_back(band);
                break;
            case BandType::GroupFooter: {
                if (!open || footers >= open->groupHeaders.size())
                    throw Error(QStringLiteral("Rodapé de grupo sem cabeçalho de grupo correspondente."), band->pos);
                ++footers;
                // Footers come innermost first, so the slots are filled from the back. With three
                // headers the first footer goes to index 3 - 1 = 2 and the second to 3 - 2 = 1;
                // without a third, index 0 stays null.
                open->groupFooters[open->groupHeaders.size() - footers] = band;
                break;
            }
            }
        }
        // Headers still waiting have no data band to group. The error points at the first of them.
        if (!pendingHeaders.empty())
            throw Error(QStringLiteral("Cabeçalho de grupo sem banda de dados depois dele."),
                        pendingHeaders.front()->pos);
    }

    QXmlStreamReader m_xml;
    // A reference, not a copy: the string given to the constructor must outlive the Reader. The
    // public functions use a temporary Reader within one call, which keeps to this.
    const QString &m_text;
    std::vector<qint64> m_lineStarts;
    // Offset in characters at which read() began the current token; pos() starts its search here.
    qint64 m_tokenStart = 0;
};

} // namespace

// The Reader knows positions but not where the text came from. The source is added here, to the
// layout on success and to the error on failure, so callers see both in one exception.
Layout readLayout(const QString &xml, const QString &source)
{
    try {
        Layout layout = Reader(xml).readLayout();
        layout.source = source;
        return layout;
    } catch (const Error &e) {
        throw e.withSource(source);
    }
}

// Works as readLayout() does, except that the styles carry no source, so it shows up in errors
// alone.
std::vector<StyleDef> readStyleSheet(const QString &xml, const QString &source)
{
    try {
        return Reader(xml).readStyleSheet();
    } catch (const Error &e) {
        throw e.withSource(source);
    }
}

} // namespace report
