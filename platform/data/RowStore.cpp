#include "platform/data/RowStore.h"

#include <stdexcept>

RowStore::RowStore(std::vector<Type> types)
{
    for (Type t : types)
        columns_.push_back(Column{t, {}, {}, {}, 0});
}

void RowStore::clear()
{
    for (Column& c : columns_) {
        c.numbers = {};
        c.texts = {};
        c.buffer = {};
        c.garbage = 0;
    }
    rows_ = 0;
}

void RowStore::insertRow(int at)
{
    for (Column& c : columns_) {
        if (c.type == Type::Number)
            c.numbers.insert(c.numbers.begin() + at, kNullNumber);
        else
            c.texts.insert(c.texts.begin() + at, TextRef{});
    }
    ++rows_;
}

void RowStore::removeRow(int at)
{
    for (Column& c : columns_) {
        if (c.type == Type::Number) {
            c.numbers.erase(c.numbers.begin() + at);
        } else {
            const TextRef& r = c.texts[std::size_t(at)];
            if (r.length != kNullText)
                c.garbage += r.length;
            c.texts.erase(c.texts.begin() + at);
        }
    }
    --rows_;
}

bool RowStore::isNull(int column, int row) const
{
    const Column& c = col(column);
    if (c.type == Type::Number)
        return c.numbers[std::size_t(row)] == kNullNumber;
    return c.texts[std::size_t(row)].length == kNullText;
}

std::string_view RowStore::text(int column, int row) const
{
    const Column& c = col(column);
    const TextRef& r = c.texts[std::size_t(row)];
    if (r.length == kNullText)
        return {};
    return std::string_view(c.buffer.data() + r.offset, r.length);
}

void RowStore::setNull(int column, int row)
{
    Column& c = col(column);
    if (c.type == Type::Number) {
        c.numbers[std::size_t(row)] = kNullNumber;
    } else {
        TextRef& r = c.texts[std::size_t(row)];
        if (r.length != kNullText)
            c.garbage += r.length;
        r = TextRef{};
    }
}

void RowStore::setNumber(int column, int row, std::int64_t value)
{
    col(column).numbers[std::size_t(row)] = value;
}

void RowStore::setText(int column, int row, std::string_view utf8)
{
    Column& c = col(column);
    if (utf8.size() >= kNullText)
        throw std::length_error("text too long for the row store");
    TextRef& r = c.texts[std::size_t(row)];
    if (r.length != kNullText) {
        c.garbage += r.length;
        r = TextRef{};
    }
    if (c.garbage > (1u << 20) && c.garbage > c.buffer.size() / 2)
        compact(c);
    if (c.buffer.size() + utf8.size() >= kNullText)
        compact(c);
    if (c.buffer.size() + utf8.size() >= kNullText)
        throw std::length_error("row store text buffer full");
    r.offset = std::uint32_t(c.buffer.size());
    r.length = std::uint32_t(utf8.size());
    c.buffer.append(utf8);
}

void RowStore::compact(Column& c)
{
    std::string fresh;
    fresh.reserve(c.buffer.size() - c.garbage);
    for (TextRef& r : c.texts) {
        if (r.length == kNullText)
            continue;
        const std::uint32_t offset = std::uint32_t(fresh.size());
        fresh.append(c.buffer, r.offset, r.length);
        r.offset = offset;
    }
    c.buffer = std::move(fresh);
    c.garbage = 0;
}
