#pragma once

#include <sqlite3.h>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

// How a column turns the values stored in it (SQLite's type affinity, from
// the declared type by SQLite's own rules).
enum class Affinity { Text, Numeric, Integer, Real, Blob };

inline Affinity affinityOf(const QString& declaredType)
{
    const QString t = declaredType.toUpper();
    if (t.contains(QLatin1String("INT")))
        return Affinity::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return Affinity::Text;
    if (t.isEmpty() || t.contains(QLatin1String("BLOB")))
        return Affinity::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return Affinity::Real;
    return Affinity::Numeric;
}

// The arguments of a function of ours, each as a column of the given
// affinity will hold it once stored: text that is a number becomes one, a
// whole REAL an INTEGER (in a REAL column the other way round), a number in
// a text column its text. So what is looked at is what a read of the stored
// row would give.
//
// One argument for each value, or the key as a column among them: then a
// reader's column past the arguments is that one.
class StoredValues {
public:
    StoredValues(std::vector<Affinity> affinities, int keyArgument)
        : affinities_(std::move(affinities)), taken_(affinities_.size()), keyArgument_(keyArgument)
    {
    }
    int arguments() const { return int(affinities_.size()); }

    void take(sqlite3_value** values)
    {
        values_ = values;
        for (std::size_t c = 0; c < affinities_.size(); ++c) {
            Taken& t = taken_[c];
            sqlite3_value* v = values[c];
            t.type = sqlite3_value_type(v);
            t.own = false;
            const Affinity a = affinities_[c];
            if (a == Affinity::Text || a == Affinity::Blob) {
                if (a == Affinity::Text && (t.type == SQLITE_INTEGER || t.type == SQLITE_FLOAT))
                    t.type = SQLITE_TEXT;
                continue;
            }
            if (t.type == SQLITE_TEXT)
                t.type = sqlite3_value_numeric_type(v);
            if (t.type == SQLITE_FLOAT && a != Affinity::Real) {
                // As SQLite's sqlite3VdbeIntegerAffinity: exactly whole, and
                // neither end of the 64-bit range.
                const double d = sqlite3_value_double(v);
                if (d > -0x1p63 && d < 0x1p63 && d == double(std::int64_t(d)) &&
                    std::int64_t(d) != std::numeric_limits<std::int64_t>::min()) {
                    t.type = SQLITE_INTEGER;
                    t.integer = std::int64_t(d);
                    t.length = std::snprintf(t.text, sizeof t.text, "%lld", static_cast<long long>(t.integer));
                    t.own = true;
                }
            } else if (t.type == SQLITE_INTEGER && a == Affinity::Real) {
                t.type = SQLITE_FLOAT;
                t.real = double(sqlite3_value_int64(v));
                sqlite3_snprintf(int(sizeof t.text), t.text, "%!.15g", t.real);
                t.length = int(std::strlen(t.text));
                t.own = true;
            }
        }
    }
    int type(int column) const { return taken_[slot(column)].type; }
    std::int64_t integer(int column) const
    {
        const Taken& t = taken_[slot(column)];
        // A REAL made of an INTEGER argument: that one is exact.
        return t.own && t.type == SQLITE_INTEGER ? t.integer : sqlite3_value_int64(values_[slot(column)]);
    }
    double real(int column) const
    {
        const Taken& t = taken_[slot(column)];
        return t.own && t.type == SQLITE_FLOAT ? t.real : sqlite3_value_double(values_[slot(column)]);
    }
    std::string_view text(int column) const
    {
        const Taken& t = taken_[slot(column)];
        if (t.own)
            return std::string_view(t.text, std::size_t(t.length));
        const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(values_[slot(column)]));
        const int n = sqlite3_value_bytes(values_[slot(column)]);
        return p ? std::string_view(p, std::size_t(n)) : std::string_view();
    }

private:
    struct Taken {
        int type = SQLITE_NULL;
        bool own = false;  // converted here: the value is below, not the argument's
        std::int64_t integer = 0;
        double real = 0;
        char text[32] = {};
        int length = 0;
    };
    std::size_t slot(int column) const { return std::size_t(column < arguments() ? column : keyArgument_); }

    std::vector<Affinity> affinities_;
    std::vector<Taken> taken_;
    int keyArgument_;
    sqlite3_value** values_ = nullptr;
};
