#pragma once

#include "platform/types/money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <cstdint>

namespace report
{

// A typed value of the report layer: what fields, variables and
// expressions give. Money stays an exact count of ten-thousandths through
// every sum and product; only values that came in as floating point are
// carried as doubles.
class Value
{
public:
    enum class Kind { Null, Bool, Int, Money, Float, Text, Date };

    Value() = default;
    static Value fromBool(bool b);
    static Value fromInt(std::int64_t i);
    static Value fromMoney(Money m);
    static Value fromFloat(double d);
    static Value fromText(const QString &s);
    static Value fromDate(const QDate &d);
    // Null, bool, the integer types, double, Money, QString, QByteArray
    // (UTF-8), QDate and QDateTime (its date).
    static Value fromVariant(const QVariant &v);

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    bool isNumber() const { return m_kind == Kind::Int || m_kind == Kind::Money || m_kind == Kind::Float; }

    bool asBool() const { return m_int != 0; }
    std::int64_t asInt() const { return m_int; }
    Money asMoney() const;  // Int and Money exactly, Float rounded to the ten-thousandth
    double asFloat() const; // any number
    const QString &asText() const { return m_text; }
    QDate asDate() const { return m_date; }

    // Truth of a condition: false for Null, zero, an empty text and false.
    bool truthy() const;
    // Default display: money "1.234,56", dates dd/MM/yyyy, decimal comma.
    QString toDisplay() const;

    // Arithmetic; Null counts as zero (or as an empty text beside a text).
    // A text on either side of "+" concatenates. Throws report::Error on
    // a type that does not fit or a division by zero.
    friend Value operator+(const Value &a, const Value &b);
    friend Value operator-(const Value &a, const Value &b);
    friend Value operator*(const Value &a, const Value &b);
    friend Value operator/(const Value &a, const Value &b);
    Value negated() const;

    // -1, 0 or 1. Numbers compare by value across kinds, texts by their
    // characters, dates by day; other mixtures compare their display texts.
    static int compare(const Value &a, const Value &b);
    friend bool operator==(const Value &a, const Value &b) { return compare(a, b) == 0; }

private:
    Kind m_kind = Kind::Null;
    std::int64_t m_int = 0; // Bool, Int, and Money as its raw ten-thousandths
    double m_float = 0;
    QString m_text;
    QDate m_date;
};

} // namespace report
