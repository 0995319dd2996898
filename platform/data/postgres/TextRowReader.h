#pragma once

#include "platform/data/Decimal.h"
#include "platform/data/Engine.h"

#include <charconv>

// A row whose values come as the server writes them in text: whole numbers
// and numerics are read from that text, numerics exactly, never through a
// double.
class TextRowReader : public RowReader {
public:
    std::int64_t integer(int column) const override
    {
        const std::string_view t = text(column);
        std::int64_t n = 0;
        std::from_chars(t.data(), t.data() + t.size(), n);
        return n;
    }
    std::optional<std::int64_t> decimal(int column, int scale) const override
    {
        const auto r = decimal::parse(text(column), 18, scale);
        if (r.error != decimal::ParseError::None)
            return std::nullopt;
        return r.scaled;
    }
    // The server's text for a numeric is already exact.
    std::optional<std::int64_t> exactDecimal(int column, int scale) const override { return decimal(column, scale); }
};
