#pragma once

#include <QString>
#include <cstdint>

// How a value travels between the data set and an engine.
enum class ValueType { Integer, Decimal, Text };

// One field value: null, a number (an integer, or a decimal scaled by its
// field's scale) or a text.
struct Value {
    bool null = true;
    std::int64_t number = 0;
    QString text;

    static Value ofNumber(std::int64_t n) { return Value{false, n, {}}; }
    static Value ofText(QString t) { return Value{false, 0, std::move(t)}; }
    friend bool operator==(const Value&, const Value&) = default;
};

// A column as the data set reads and writes it.
struct ColumnSpec {
    QString name;
    ValueType type = ValueType::Text;
    int scale = 0;  // decimals only
};
