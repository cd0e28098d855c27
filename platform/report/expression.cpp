/*
 * Turns the text of a layout into expression trees and computes their values. Data runs one way:
 * parseTemplate splits a text at its brackets, each bracket's content goes to a recursive-descent
 * parser that pulls tokens one at a time from a lexer, and evaluate later walks the finished tree.
 * The tree holds no data of its own beyond literals: field values and totals come from the Scope
 * passed to evaluate, so one tree can be evaluated many times. Syntax errors carry a position in
 * the text, while errors found during evaluation do not.
 */
#include "platform/report/expression.h"

#include "platform/report/error.h"
#include "platform/report/number_format.h"

#include <QSet>

#include <cmath>

namespace report
{

namespace
{

// One lexical unit. A default Token is the End token, which is what the lexer hands out once the
// text is used up.
struct Token {
    enum class Kind { End, Number, String, Ident, QuotedName, AngleRef, Op } kind = Kind::End;
    // Already unwrapped: strings and quoted names come without their quotes, an AngleRef without
    // its "<" and ">". Identifiers keep the case they were written in.
    QString text;
    // Set for the Number kind only.
    Value number;
    // 0-based index of the token's first character; fail() turns it into a column.
    int pos = 0;
};

// QChar::isLetter covers Unicode letters, so accented names need no quoting.
bool identStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool identPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Words that cannot stand as bare names. They are stored in upper case, so a caller must convert a
// word before looking it up.
const QSet<QString> &keywords()
{
    static const QSet<QString> k{QStringLiteral("AND"), QStringLiteral("OR"), QStringLiteral("NOT"),
                                 QStringLiteral("MOD"), QStringLiteral("DIV")};
    return k;
}

// Inclusive limits on the arguments as written, counted before an aggregate's band and Running are
// taken off. COUNT has {0, 2} for COUNT(), COUNT(Band) and COUNT(Band, Running).
struct FunctionInfo {
    int minArgs;
    int maxArgs;
};

// The functions the parser accepts, keyed in upper case. A name added here also needs a branch in
// callFunction, or a place in Expr::isAggregate, otherwise it parses and then throws when
// evaluated.
const QHash<QString, FunctionInfo> &functions()
{
    static const QHash<QString, FunctionInfo> f{
        {QStringLiteral("IIF"), {3, 3}},   {QStringLiteral("SUM"), {1, 3}},    {QStringLiteral("COUNT"), {0, 2}},
        {QStringLiteral("MIN"), {1, 3}},   {QStringLiteral("MAX"), {1, 3}},    {QStringLiteral("FORMAT"), {2, 2}},
        {QStringLiteral("UPPER"), {1, 1}}, {QStringLiteral("LOWER"), {1, 1}},  {QStringLiteral("TRIM"), {1, 1}},
        {QStringLiteral("COPY"), {3, 3}},  {QStringLiteral("LENGTH"), {1, 1}}, {QStringLiteral("ABS"), {1, 1}},
        {QStringLiteral("ROUND"), {1, 2}}, {QStringLiteral("STR"), {1, 1}},    {QStringLiteral("YEAR"), {1, 1}},
        {QStringLiteral("MONTH"), {1, 1}}, {QStringLiteral("DAY"), {1, 1}},
    };
    return f;
}

// Takes a 0-based position and reports a 1-based column. Being noreturn, it may end a function or
// a switch case that would otherwise have to return a value.
[[noreturn]] void fail(const QString &message, int pos)
{
    throw Error(message, SourcePos{0, pos + 1});
}

// Splits the text on demand, one token for each next(). It keeps a reference to the text, which
// must outlive it.
class Lexer
{
public:
    explicit Lexer(const QString &text) : m_text(text) {}

    Token next()
    {
        while (m_pos < m_text.size() && m_text[m_pos].isSpace())
            ++m_pos;
        Token t;
        t.pos = m_pos;
        if (m_pos >= m_text.size())
            return t;
        const QChar c = m_text[m_pos];
        // A number has to begin with a digit: ".5" gives the operator "." followed by 5. A sign is
        // never part of the number either, Parser::unary applies it.
        if (c.isDigit())
            return number(t);
        if (c == QLatin1Char('\'')) {
            t.kind = Token::Kind::String;
            t.text = quoted(QLatin1Char('\''), QStringLiteral("Texto sem aspa final."));
            return t;
        }
        if (c == QLatin1Char('"')) {
            t.kind = Token::Kind::QuotedName;
            t.text = quoted(QLatin1Char('"'), QStringLiteral("Nome sem aspa final."));
            return t;
        }
        if (identStart(c)) {
            const int start = m_pos;
            while (m_pos < m_text.size() && identPart(m_text[m_pos]))
                ++m_pos;
            t.kind = Token::Kind::Ident;
            t.text = m_text.mid(start, m_pos - start);
            return t;
        }
        // Only a letter, "_" or a double quote after "<" opens a reference, so "a<5", "<=" and
        // "<>" still read as operators without a blank.
        if (c == QLatin1Char('<') && m_pos + 1 < m_text.size() &&
            (identStart(m_text[m_pos + 1]) || m_text[m_pos + 1] == QLatin1Char('"'))) {
            // <Name with blanks> or <DataSet."Field">; a comparison needs a
            // blank after "<".
            const int close = m_text.indexOf(QLatin1Char('>'), m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("Referência sem \">\" final."), m_pos);
            t.kind = Token::Kind::AngleRef;
            t.text = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
            m_pos = close + 1;
            return t;
        }
        // Tried before the single characters, otherwise "<=" would come out as "<" and "=".
        static const QStringList twoChar{QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">=")};
        for (const QString &op : twoChar)
            if (m_text.mid(m_pos, 2) == op) {
                m_pos += 2;
                t.kind = Token::Kind::Op;
                t.text = op;
                return t;
            }
        if (QStringLiteral("+-*/=<>(),.").contains(c)) {
            ++m_pos;
            t.kind = Token::Kind::Op;
            t.text = c;
            return t;
        }
        fail(QStringLiteral("Carácter inesperado \"%1\".").arg(c), m_pos);
    }

private:
    // Picks the kind of value from the way the literal is written: no decimals gives an integer,
    // one to four give money, five or more a float. Thus 12 is an integer, 12.50 is money and
    // 0.12345 is a float.
    Token number(Token &t)
    {
        const int start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos].isDigit())
            ++m_pos;
        // -1 means there is no decimal part. The point is taken only when a digit follows it, so
        // in "12." it is left as a separate operator.
        int decimals = -1;
        if (m_pos + 1 < m_text.size() && m_text[m_pos] == QLatin1Char('.') && m_text[m_pos + 1].isDigit()) {
            const int dot = m_pos++;
            while (m_pos < m_text.size() && m_text[m_pos].isDigit())
                ++m_pos;
            decimals = m_pos - dot - 1;
        }
        const QString digits = m_text.mid(start, m_pos - start);
        t.kind = Token::Kind::Number;
        t.text = digits;
        bool ok = false;
        if (decimals < 0) {
            const qlonglong v = digits.toLongLong(&ok);
            if (ok)
                t.number = Value::fromInt(v);
        } else if (decimals <= 4) {
            // Literals with up to four decimals are exact money.
            const int dot = static_cast<int>(digits.indexOf(QLatin1Char('.')));
            bool okWhole = false, okFrac = false;
            const qlonglong whole = digits.left(dot).toLongLong(&okWhole);
            // The fraction is padded to four digits: for 12.5, "5" becomes "5000" and the raw
            // amount is 12 * Scale + 5000.
            const qlonglong frac = (digits.mid(dot + 1) + QStringLiteral("000")).left(4).toLongLong(&okFrac);
            // The limit keeps the raw amount within 64 bits: with four decimals, 900000000000000 *
            // 10000 is 9.0e18, just under the maximum of about 9.22e18.
            ok = okWhole && okFrac && whole < 900000000000000LL;
            if (ok)
                t.number = Value::fromMoney(Money::fromRaw(whole * Money::Scale + frac));
        } else {
            t.number = Value::fromFloat(digits.toDouble(&ok));
        }
        // Integers too large for 64 bits and money over the limit end here too, rather than
        // turning into floats.
        if (!ok)
            fail(QStringLiteral("Número inválido \"%1\".").arg(digits), start);
        return t;
    }

    // Expects m_pos on the opening quote and leaves it after the closing one. A doubled quote
    // stands for one quote character: 'D''Ouro' yields D'Ouro. When the closing quote is missing,
    // the error points at the opening one, not at the end of the text.
    QString quoted(QChar quote, const QString &unterminated)
    {
        const int start = m_pos++;
        QString out;
        while (true) {
            if (m_pos >= m_text.size())
                fail(unterminated, start);
            const QChar c = m_text[m_pos++];
            if (c == quote) {
                if (m_pos < m_text.size() && m_text[m_pos] == quote) {
                    out += quote;
                    ++m_pos;
                    continue;
                }
                return out;
            }
            out += c;
        }
    }

    const QString &m_text;
    int m_pos = 0;
};

std::shared_ptr<Expr> makeReference(const QString &dataSet, const QString &name)
{
    auto e = std::make_shared<Expr>();
    e->type = Expr::Type::Reference;
    e->dataSet = dataSet;
    e->name = name;
    return e;
}

// The content of <...>: DataSet."Field", DataSet.Field or a name.
ExprPtr angleReference(const QString &content, int pos)
{
    if (content.isEmpty())
        fail(QStringLiteral("Referência vazia."), pos);
    const int dot = content.indexOf(QLatin1Char('.'));
    // The content splits at the first point, and only when something stands before it. If either
    // half fails the checks below, the whole content becomes one bare name, point included.
    if (dot > 0) {
        const QString head = content.left(dot).trimmed();
        QString tail = content.mid(dot + 1).trimmed();
        // The head must be made of name characters only, so a blank in it, as in "Total Geral.x",
        // rules out a data set.
        bool ident = !head.isEmpty();
        for (QChar c : head)
            ident = ident && identPart(c);
        // Quotes allow blanks in the field: Vendas."Valor Total" gives the data set Vendas and the
        // field Valor Total. The size check keeps a lone quote from counting as both ends.
        if (ident && tail.size() >= 2 && tail.startsWith(QLatin1Char('"')) && tail.endsWith(QLatin1Char('"')))
            return makeReference(head, tail.mid(1, tail.size() - 2));
        // Without quotes a blank rules out a field: "Sr. Nome Completo" falls through and stays
        // one bare name.
        if (ident && !tail.isEmpty() && !tail.contains(QLatin1Char(' ')))
            return makeReference(head, tail);
    }
    return makeReference(QString(), content);
}

// One method for each level of precedence, from the loosest: OR, AND, NOT, comparison, + and -,
// then * / MOD DIV, sign, and operands. Each method starts with m_tok on the first token of its
// rule and leaves it on the first token after the rule; a new rule must keep to this.
class Parser
{
public:
    // Reads the first token at once, so construction can already throw.
    explicit Parser(const QString &text) : m_lexer(text) { advance(); }

    // The check for End is what rejects leftovers: "1 2" parses as 1 and then fails at the 2.
    ExprPtr parseAll()
    {
        ExprPtr e = orExpr();
        if (m_tok.kind != Token::Kind::End)
            fail(QStringLiteral("Texto a mais na expressão: \"%1\".").arg(m_tok.text), m_tok.pos);
        return e;
    }

private:
    void advance() { m_tok = m_lexer.next(); }

    // The kind is compared as well as the text, so the string '+' is not mistaken for the
    // operator.
    bool isOp(const char *op) const { return m_tok.kind == Token::Kind::Op && m_tok.text == QLatin1String(op); }
    bool isKeyword(const char *kw) const
    {
        return m_tok.kind == Token::Kind::Ident && m_tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    void expectOp(const char *op)
    {
        if (!isOp(op))
            fail(QStringLiteral("Falta \"%1\".").arg(QLatin1String(op)), m_tok.pos);
        advance();
    }

    static ExprPtr binary(const QString &op, ExprPtr a, ExprPtr b)
    {
        auto e = std::make_shared<Expr>();
        e->type = Expr::Type::Binary;
        e->name = op;
        e->args = {std::move(a), std::move(b)};
        return e;
    }

    // The loop groups from the left: a OR b OR c becomes (a OR b) OR c. AND binds tighter because
    // each operand is read by andExpr.
    ExprPtr orExpr()
    {
        ExprPtr left = andExpr();
        while (isKeyword("OR")) {
            advance();
            left = binary(QStringLiteral("OR"), left, andExpr());
        }
        return left;
    }

    ExprPtr andExpr()
    {
        ExprPtr left = notExpr();
        while (isKeyword("AND")) {
            advance();
            left = binary(QStringLiteral("AND"), left, notExpr());
        }
        return left;
    }

    // Sits above comparison, so NOT a = b means NOT (a = b). It calls itself to allow NOT NOT a.
    ExprPtr notExpr()
    {
        if (isKeyword("NOT")) {
            advance();
            auto e = std::make_shared<Expr>();
            e->type = Expr::Type::Unary;
            e->name = QStringLiteral("NOT");
            e->args = {notExpr()};
            return e;
        }
        return comparison();
    }

    // Takes at most one comparison. In a = b = c the second "=" is left unread, and the caller
    // rejects it.
    ExprPtr comparison()
    {
        ExprPtr left = additive();
        static const QStringList ops{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                     QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (m_tok.kind == Token::Kind::Op && ops.contains(m_tok.text)) {
            const QString op = m_tok.text;
            advance();
            left = binary(op, left, additive());
        }
        return left;
    }

    // Grouping from the left matters for "-": 10 - 3 - 2 is (10 - 3) - 2 = 5.
    ExprPtr additive()
    {
        ExprPtr left = multiplicative();
        while (isOp("+") || isOp("-")) {
            const QString op = m_tok.text;
            advance();
            left = binary(op, left, multiplicative());
        }
        return left;
    }

    ExprPtr multiplicative()
    {
        ExprPtr left = unary();
        while (isOp("*") || isOp("/") || isKeyword("MOD") || isKeyword("DIV")) {
            // Upper case because evaluate compares the operator exactly, while "mod" and "Mod" are
            // accepted here.
            const QString op = m_tok.text.toUpper();
            advance();
            left = binary(op, left, unary());
        }
        return left;
    }

    // A sign binds tighter than "*", so -a * b is (-a) * b. A plus leaves no node in the tree.
    ExprPtr unary()
    {
        if (isOp("-") || isOp("+")) {
            const bool minus = isOp("-");
            advance();
            ExprPtr operand = unary();
            if (!minus)
                return operand;
            auto e = std::make_shared<Expr>();
            e->type = Expr::Type::Unary;
            e->name = QStringLiteral("-");
            e->args = {operand};
            return e;
        }
        return primary();
    }

    ExprPtr primary()
    {
        // A copy, since advance() overwrites m_tok while the text and position are still needed.
        const Token t = m_tok;
        switch (t.kind) {
        case Token::Kind::End:
            fail(QStringLiteral("Expressão incompleta."), t.pos);
        case Token::Kind::Number: {
            advance();
            // A new Expr is a Literal by default, so only its value has to be set.
            auto e = std::make_shared<Expr>();
            e->literal = t.number;
            return e;
        }
        case Token::Kind::String: {
            advance();
            auto e = std::make_shared<Expr>();
            e->literal = Value::fromText(t.text);
            return e;
        }
        case Token::Kind::QuotedName:
            advance();
            return makeReference(QString(), t.text);
        case Token::Kind::AngleRef:
            advance();
            return angleReference(t.text, t.pos);
        case Token::Kind::Op:
            // Parentheses leave no node: they only decide the shape of the tree.
            if (isOp("(")) {
                advance();
                ExprPtr e = orExpr();
                expectOp(")");
                return e;
            }
            fail(QStringLiteral("Operador inesperado \"%1\".").arg(t.text), t.pos);
        case Token::Kind::Ident:
            break;
        }
        const QString upper = t.text.toUpper();
        if (keywords().contains(upper))
            fail(QStringLiteral("Operador inesperado \"%1\".").arg(t.text), t.pos);
        advance();
        // These words win over a field of the same name, which can still be reached in double
        // quotes. NULL leaves the literal as a default Value.
        if (upper == QLatin1String("TRUE") || upper == QLatin1String("FALSE") || upper == QLatin1String("NULL")) {
            auto e = std::make_shared<Expr>();
            if (upper != QLatin1String("NULL"))
                e->literal = Value::fromBool(upper == QLatin1String("TRUE"));
            return e;
        }
        if (isOp("("))
            return call(upper, t.pos);
        // The point is an operator token here, so blanks around it are allowed. The field may be a
        // plain word or a quoted name, but not a number.
        if (isOp(".")) {
            advance();
            if (m_tok.kind != Token::Kind::Ident && m_tok.kind != Token::Kind::QuotedName)
                fail(QStringLiteral("Falta o nome do campo depois de \"%1.\".").arg(t.text), m_tok.pos);
            const QString field = m_tok.text;
            advance();
            return makeReference(t.text, field);
        }
        return makeReference(QString(), t.text);
    }

    // Entered with m_tok on "(" and `function` in upper case, the form that the table and the
    // later comparisons expect. Errors about the call point at the function's name.
    ExprPtr call(const QString &function, int pos)
    {
        const auto info = functions().constFind(function);
        if (info == functions().constEnd())
            fail(QStringLiteral("Função desconhecida \"%1\".").arg(function), pos);
        advance(); // "("
        auto e = std::make_shared<Expr>();
        e->type = Expr::Type::Call;
        e->name = function;
        std::vector<ExprPtr> args;
        if (!isOp(")")) {
            while (true) {
                args.push_back(orExpr());
                if (!isOp(","))
                    break;
                advance();
            }
        }
        expectOp(")");
        if (static_cast<int>(args.size()) < info->minArgs || static_cast<int>(args.size()) > info->maxArgs)
            fail(QStringLiteral("Número de argumentos errado em %1.").arg(function), pos);
        if (e->isAggregate()) {
            // The last argument of an aggregate, when it names the band, is
            // not evaluated.
            const size_t bandArg = function == QLatin1String("COUNT") ? 0 : 1;
            if (args.size() > bandArg + 1) {
                const Expr &r = *args[bandArg + 1];
                if (r.type != Expr::Type::Reference || !r.dataSet.isEmpty() ||
                    r.name.compare(QLatin1String("Running"), Qt::CaseInsensitive) != 0)
                    fail(QStringLiteral("%1: o terceiro argumento só pode ser Running.").arg(function), pos);
                e->running = true;
                args.resize(bandArg + 1);
            }
            // The band may be a bare name or a string. A name qualified by a data set, or any
            // computed expression, is refused.
            if (args.size() > bandArg) {
                const Expr &b = *args[bandArg];
                if (b.type == Expr::Type::Reference && b.dataSet.isEmpty())
                    e->band = b.name;
                else if (b.type == Expr::Type::Literal && b.literal.kind() == Value::Kind::Text)
                    e->band = b.literal.asText();
                else
                    fail(QStringLiteral("%1: o último argumento deve ser o nome de uma banda.").arg(function), pos);
                args.resize(bandArg);
            }
        }
        e->args = std::move(args);
        return e;
    }

    Lexer m_lexer;
    Token m_tok;
};

// Indexes the arguments without checking how many there are: call() has enforced the limits, and a
// tree built in another way must respect them too.
Value callFunction(const Expr &e, Scope &scope)
{
    const QString &f = e.name;
    // Handled before the arguments are evaluated, so that only the chosen branch runs: IIF(n = 0,
    // 0, x DIV n) never reaches the division when n is 0.
    if (f == QLatin1String("IIF"))
        return evaluate(*e.args[evaluate(*e.args[0], scope).truthy() ? 1 : 2], scope);
    // The scope gets the call itself, unevaluated, because the argument has to be computed over
    // many rows and not once.
    if (e.isAggregate())
        return scope.aggregate(e);
    std::vector<Value> a;
    for (const auto &arg : e.args)
        a.push_back(evaluate(*arg, scope));
    if (f == QLatin1String("FORMAT")) {
        const QString pattern = a[1].toDisplay();
        if (a[0].kind() == Value::Kind::Date)
            return Value::fromText(formatDate(a[0].asDate(), pattern));
        return Value::fromText(formatNumber(a[0], pattern));
    }
    if (f == QLatin1String("UPPER"))
        return Value::fromText(a[0].toDisplay().toUpper());
    if (f == QLatin1String("LOWER"))
        return Value::fromText(a[0].toDisplay().toLower());
    if (f == QLatin1String("TRIM"))
        return Value::fromText(a[0].toDisplay().trimmed());
    if (f == QLatin1String("STR"))
        return Value::fromText(a[0].toDisplay());
    if (f == QLatin1String("LENGTH"))
        return Value::fromInt(a[0].toDisplay().size());
    // COPY('Lisboa', 1, 3) takes mid(0, 3), "Lis". A start below 1 is raised to 1 without
    // shortening the count, and a negative count gives empty text. Dividing raw by Scale drops any
    // fraction of either number.
    if (f == QLatin1String("COPY")) {
        // 1-based, as the layouts' authors count.
        const qint64 from = std::max<qint64>(1, a[1].asMoney().raw() / Money::Scale);
        const qint64 count = std::max<qint64>(0, a[2].asMoney().raw() / Money::Scale);
        return Value::fromText(a[0].toDisplay().mid(from - 1, count));
    }
    if (f == QLatin1String("ABS"))
        return Value::compare(a[0], Value::fromInt(0)) < 0 ? a[0].negated() : a[0];
    // Without a second argument it rounds to whole units. Money stays money, with negative
    // decimals counted as 0. A float is scaled and rounded with halves away from zero: 2.34567 to
    // 2 decimals is 234.567, then 235, then 2.35. Values of other kinds come back unchanged.
    if (f == QLatin1String("ROUND")) {
        const int decimals = a.size() > 1 ? static_cast<int>(a[1].asMoney().raw() / Money::Scale) : 0;
        switch (a[0].kind()) {
        case Value::Kind::Money:
            if (decimals >= 4)
                return a[0];
            return Value::fromMoney(a[0].asMoney().rounded(std::max(0, decimals)));
        case Value::Kind::Float: {
            const double p = std::pow(10.0, decimals);
            return Value::fromFloat(std::round(a[0].asFloat() * p) / p);
        }
        default:
            return a[0];
        }
    }
    // Anything but a date gives a default Value instead of an error.
    if (f == QLatin1String("YEAR") || f == QLatin1String("MONTH") || f == QLatin1String("DAY")) {
        if (a[0].kind() != Value::Kind::Date)
            return Value();
        const QDate d = a[0].asDate();
        return Value::fromInt(f == QLatin1String("YEAR")    ? d.year()
                              : f == QLatin1String("MONTH") ? d.month()
                                                            : d.day());
    }
    throw Error(QStringLiteral("Função desconhecida \"%1\".").arg(f));
}

// A bracket whose whole content is words separated by blanks, none an
// operator: a variable or field name such as "Titulo do Mapa".
bool isNameWithBlanks(const QString &content)
{
    // The blank is tested first, which also ensures that at(0) exists. A single word is left to
    // the parser, which makes a reference of it or a constant such as TRUE.
    if (!content.contains(QLatin1Char(' ')) || !identStart(content.at(0)))
        return false;
    for (QChar c : content)
        if (QStringLiteral("'\"()+-*/<>=,[]").contains(c))
            return false;
    // One operator word is enough to send the content to the parser: "a MOD b" is a calculation,
    // "Titulo do Mapa" a name.
    for (const QString &word : content.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (keywords().contains(word.toUpper()))
            return false;
    return true;
}

} // namespace

// Compares exactly, relying on the parser storing function names in upper case.
bool Expr::isAggregate() const
{
    return type == Type::Call && (name == QLatin1String("SUM") || name == QLatin1String("COUNT") ||
                                  name == QLatin1String("MIN") || name == QLatin1String("MAX"));
}

ExprPtr parseExpression(const QString &text)
{
    return Parser(text).parseAll();
}

// Recurses over the tree. The switch settles every type but Binary, which continues below it.
Value evaluate(const Expr &e, Scope &scope)
{
    switch (e.type) {
    case Expr::Type::Literal:
        return e.literal;
    case Expr::Type::Reference:
        return scope.reference(e);
    case Expr::Type::Call:
        return callFunction(e, scope);
    case Expr::Type::Unary: {
        const Value v = evaluate(*e.args[0], scope);
        // The parser creates only two unary operators, so whatever is not NOT is a minus.
        return e.name == QLatin1String("NOT") ? Value::fromBool(!v.truthy()) : v.negated();
    }
    case Expr::Type::Binary:
        break;
    }
    const QString &op = e.name;
    // AND and OR skip the right side when the left one decides, so an error there, such as an
    // unknown name, does not surface. The result is a boolean, not one of the operands.
    if (op == QLatin1String("AND"))
        return Value::fromBool(evaluate(*e.args[0], scope).truthy() && evaluate(*e.args[1], scope).truthy());
    if (op == QLatin1String("OR"))
        return Value::fromBool(evaluate(*e.args[0], scope).truthy() || evaluate(*e.args[1], scope).truthy());
    const Value a = evaluate(*e.args[0], scope);
    const Value b = evaluate(*e.args[1], scope);
    if (op == QLatin1String("+"))
        return a + b;
    if (op == QLatin1String("-"))
        return a - b;
    if (op == QLatin1String("*"))
        return a * b;
    if (op == QLatin1String("/"))
        return a / b;
    // Integers or nulls only: 7.5 MOD 2 throws, since 7.5 is money. Both follow C++ and truncate
    // towards zero: -7 DIV 2 is -3 and -7 MOD 2 is -1.
    if (op == QLatin1String("MOD") || op == QLatin1String("DIV")) {
        if ((a.kind() != Value::Kind::Int && !a.isNull()) || (b.kind() != Value::Kind::Int && !b.isNull()))
            throw Error(QStringLiteral("%1 só se aplica a números inteiros.").arg(op));
        // Must come before the division, because dividing an integer by zero is undefined in C++.
        if (b.asInt() == 0)
            throw Error(QStringLiteral("Divisão por zero."));
        return Value::fromInt(op == QLatin1String("MOD") ? a.asInt() % b.asInt() : a.asInt() / b.asInt());
    }
    const int c = Value::compare(a, b);
    if (op == QLatin1String("="))
        return Value::fromBool(c == 0);
    if (op == QLatin1String("<>"))
        return Value::fromBool(c != 0);
    if (op == QLatin1String("<"))
        return Value::fromBool(c < 0);
    if (op == QLatin1String(">"))
        return Value::fromBool(c > 0);
    if (op == QLatin1String("<="))
        return Value::fromBool(c <= 0);
    // Only ">=" is left of the operators the parser produces.
    return Value::fromBool(c >= 0);
}

// Parents come before their arguments, and arguments from left to right. An aggregate's band is
// not visited, since the parser moved it out of args.
void visit(const Expr &expr, const std::function<void(const Expr &)> &visitor)
{
    visitor(expr);
    for (const auto &a : expr.args)
        visit(*a, visitor);
}

// "Total: [SUM(x)] EUR" gives three parts: the text "Total: ", the expression and the text " EUR".
// An empty text gives no parts, and a "]" outside any bracket is plain text.
TextTemplate parseTemplate(const QString &text)
{
    TextTemplate t;
    QString literal;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // Find the matching "]", skipping quoted text and nested brackets.
        const int start = i;
        int depth = 0;
        // Null while outside quotes. Only the same character closes a quote, so an apostrophe
        // inside double quotes is ignored. A doubled quote closes and reopens at once, which
        // leaves the scan in step with the lexer.
        QChar quote;
        int end = -1;
        for (int j = i; j < text.size(); ++j) {
            const QChar d = text[j];
            if (!quote.isNull()) {
                if (d == quote)
                    quote = QChar();
            } else if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                quote = d;
            } else if (d == QLatin1Char('[')) {
                ++depth;
            } else if (d == QLatin1Char(']') && --depth == 0) {
                end = j;
                break;
            }
        }
        if (end < 0)
            fail(QStringLiteral("Expressão sem \"]\" final."), start);
        // Empty literals are not stored: isSingleExpression depends on "[x]" giving exactly one
        // part.
        if (!literal.isEmpty())
            t.parts.push_back({literal, nullptr});
        literal.clear();
        const QString content = text.mid(start + 1, end - start - 1);
        const QString trimmed = content.trimmed();
        ExprPtr expr;
        if (isNameWithBlanks(trimmed)) {
            expr = makeReference(QString(), trimmed);
        } else {
            try {
                // Given the untrimmed content, so that columns in an error still count from the
                // bracket.
                expr = parseExpression(content);
            } catch (const Error &e) {
                // Moves the column from the bracket's content to the whole text. In "Total [1 +]"
                // the bracket is at index 6 and the inner error at column 4, so 6 + 4 = 10 is the
                // index of "]", and fail() reports column 11.
                fail(QStringLiteral("%1 (em \"[%2]\")").arg(e.message(), content), start + e.column());
            }
        }
        t.parts.push_back({QString(), expr});
        i = end + 1;
    }
    if (!literal.isEmpty())
        t.parts.push_back({literal, nullptr});
    return t;
}

} // namespace report
