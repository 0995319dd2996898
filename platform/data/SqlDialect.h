#pragma once

#include "platform/data/ColumnKind.h"
#include "platform/data/SqlStatement.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>

// The SQL an engine speaks: SQLite's in a file, PostgreSQL's on a server.
enum class SqlLanguage { SQLite, PostgreSQL };

// Column types in words every engine has a type for.
enum class SqlType {
    Integer,  // a whole number of 64 bits
    Number,   // a decimal number of any size and places
    Text,     // a text of any length
    Time,     // a moment, to the millisecond
};

// How a moment is written as text by timeText and read back: UTC, to the
// millisecond.
inline const QString kSqlTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");

// Where the engines' SQL differs: each engine gives its own words (see
// Engine::dialect), and a statement written for any engine is written once,
// with the answers made of them here, so that a caller never asks which
// engine it talks to.
class SqlDialect {
public:
    // An engine's words, of which the answers below are made.
    struct Words {
        SqlLanguage language;
        struct Parameters {
            // A parameter's mark is this followed by its number: "?1", "$1".
            const char* mark;
            // A parameter that must be read as another type than the column
            // it meets is cast ("$1::bigint"); else a value is taken as given.
            bool cast;
        } parameters;
        struct Types {
            // The declared types of SqlType's, in its order.
            std::array<const char*, 4> names;
            // A text of at most %1 characters; a decimal of %1 digits, %2 of
            // them after the point.
            const char* text;
            const char* decimal;
            // A whole-number primary key the database numbers itself and
            // never gives twice, %1 its integer type: `narrowKey` for 32
            // bits, the name of Integer for 64.
            const char* numberedKey;
            const char* narrowKey;
            // Each integer column holds what its declared type holds (else
            // every one holds 64 bits).
            bool sizedIntegers;
        } types;
        struct Time {
            // The moment of the statement; a Time column %1 as text; what a
            // moment's text is followed by as a Time parameter.
            const char* now;
            const char* text;
            const char* valueSuffix;
        } time;
        struct Catalog {
            // A query of the names of the triggers on the table given as its
            // parameter, quoted as an identifier when `quotesTable`.
            const char* triggers;
            bool quotesTable;
        } catalog;
        struct Rows {
            bool insertReturnsKey;
            bool roundsDecimalsWhenRead;
            const char* nullSafeEqual;
            const char* asNumber;
        } rows;
    };
    explicit SqlDialect(const Words& words) : w_(words) {}

    // Which SQL the engine speaks, for the one place that keeps SQL of its
    // own for each (a ledger's triggers, written in each engine's words).
    SqlLanguage language() const { return w_.language; }

    // The mark of the statement's parameter `number`, counted from 1: "?1",
    // "$1". With a type, the parameter is taken as that type whatever the
    // column it is compared with ("$1::bigint").
    QString parameter(int number) const;
    QString parameter(int number, SqlType type) const;

    // The declared type of a column of `type`.
    QString typeName(SqlType type) const;
    // A text of at most `length` characters: "NVARCHAR(50)", "varchar(50)".
    QString textType(int length) const;
    // A decimal number of `precision` digits, `scale` of them after the
    // point: "DECIMAL(10,2)", "numeric(10,2)".
    QString decimalType(int precision, int scale) const;
    // A whole-number primary key that the database numbers itself and never
    // numbers a row with a key it gave before; of 32 bits or, `wide`, of 64
    // where the engine has the choice.
    QString numberedKeyType(bool wide) const;
    // The largest whole number a column of `kind` holds.
    std::int64_t largestInteger(ColumnKind kind) const;

    // The moment of the statement, as a column of type Time holds it.
    QString now() const { return QLatin1String(w_.time.now); }
    // A column of type Time as text: "2025-01-31 23:59:59.999", in UTC.
    QString timeText(const QString& column) const;
    // `moment` as the text a Time parameter is given.
    QString timeValue(const QDateTime& moment) const;

    // A query whose rows give the name of each trigger on `table`, one text
    // column.
    SqlStatement triggersOn(const QString& table) const;

    // Equality that holds between two nulls: "IS", "IS NOT DISTINCT FROM".
    QString nullSafeEqual() const { return QLatin1String(w_.rows.nullSafeEqual); }
    // Makes a decimal column something to compute with, whatever its type
    // (a float, money): "::numeric", or nothing where every number computes.
    QString asNumber() const { return QLatin1String(w_.rows.asNumber); }
    // An insert can give back the new row's key (RETURNING).
    bool insertReturnsKey() const { return w_.rows.insertReturnsKey; }
    // A decimal column declared with more places than its field, or with
    // none, is read rounded to the field's places by the database; else the
    // engine's reader rounds what it reads.
    bool roundsDecimalsWhenRead() const { return w_.rows.roundsDecimalsWhenRead; }

private:
    Words w_;
};
