#pragma once

#include "platform/report/value.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace report
{

// The expression language of the layouts. References name a field of a
// data set (DataSet."Field", DataSet.Field), or a bare name that is a
// built-in (Page, TotalPages, Date, Time, Line), a variable or a field of
// the data band being printed; names with blanks are written <Name with
// blanks> inside an expression. Operators: + - * / MOD, = <> < > <= >=,
// AND OR NOT; strings in single quotes; functions IIF and the others
// listed in the layout format's reference.
struct Expr {
    enum class Type { Literal, Reference, Unary, Binary, Call };

    Type type = Type::Literal;
    Value literal;        // Literal
    QString dataSet;      // Reference: empty for a bare name
    QString name;         // Reference: the name; Unary, Binary: the operator; Call: the function
    QString band;         // aggregate Call: the data band it sums, empty for the default
    bool running = false; // aggregate Call: from the start of the report, wherever it is
    std::vector<std::shared_ptr<const Expr>> args;

    bool isAggregate() const;
};
using ExprPtr = std::shared_ptr<const Expr>;

// What an expression reads while it is evaluated.
class Scope
{
public:
    virtual ~Scope() = default;
    // Throws report::Error for a name that is not known.
    virtual Value reference(const Expr &reference) = 0;
    virtual Value aggregate(const Expr &call) = 0;
};

// Throws report::Error; the column is the 1-based position in `text`.
ExprPtr parseExpression(const QString &text);
Value evaluate(const Expr &expr, Scope &scope);
// Visits the expression and every expression below it.
void visit(const Expr &expr, const std::function<void(const Expr &)> &visitor);

// Literal text with [expression] parts, as a text object holds it. A part
// whose whole content is a name with blanks ([Titulo do Mapa]) is that name.
struct TextTemplate {
    struct Part {
        QString literal;
        ExprPtr expr; // null for literal text
    };
    std::vector<Part> parts;

    // The template is exactly one [expression] and nothing else.
    bool isSingleExpression() const { return parts.size() == 1 && parts.front().expr; }
};

TextTemplate parseTemplate(const QString &text);

} // namespace report
