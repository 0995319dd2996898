#pragma once

#include "platform/data/ColumnKind.h"
#include "platform/data/SqlStatement.h"

#include <QDateTime>
#include <QString>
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

// Where the engines' SQL differs: each engine gives its own answers (see
// Engine::dialect), so that a statement written for any engine is written
// once, with them, and a caller never asks which engine it talks to.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // Which SQL the engine speaks, for the one place that keeps SQL of its
    // own for each (a ledger's triggers, written in each engine's words).
    virtual SqlLanguage language() const = 0;

    // The mark of the statement's parameter `number`, counted from 1: "?1",
    // "$1". With a type, the parameter is taken as that type whatever the
    // column it is compared with ("$1::bigint").
    virtual QString parameter(int number) const = 0;
    virtual QString parameter(int number, SqlType type) const = 0;

    // The declared type of a column of `type`.
    virtual QString typeName(SqlType type) const = 0;
    // A text of at most `length` characters: "NVARCHAR(50)", "varchar(50)".
    virtual QString textType(int length) const = 0;
    // A decimal number of `precision` digits, `scale` of them after the
    // point: "DECIMAL(10,2)", "numeric(10,2)".
    virtual QString decimalType(int precision, int scale) const = 0;
    // A whole-number primary key that the database numbers itself and never
    // numbers a row with a key it gave before; of 32 bits or, `wide`, of 64
    // where the engine has the choice.
    virtual QString numberedKeyType(bool wide) const = 0;
    // The largest whole number a column of `kind` holds.
    virtual std::int64_t largestInteger(ColumnKind kind) const = 0;

    // The moment of the statement, as a column of type Time holds it.
    virtual QString now() const = 0;
    // A column of type Time as text: "2025-01-31 23:59:59.999", in UTC.
    virtual QString timeText(const QString& column) const = 0;
    // `moment` as the text a Time parameter is given.
    virtual QString timeValue(const QDateTime& moment) const = 0;

    // A query whose rows give the name of each trigger on `table`, one text
    // column.
    virtual SqlStatement triggersOn(const QString& table) const = 0;

    // Equality that holds between two nulls: "IS", "IS NOT DISTINCT FROM".
    virtual QString nullSafeEqual() const = 0;
    // Makes a decimal column something to compute with, whatever its type
    // (a float, money): "::numeric", or nothing where every number computes.
    virtual QString asNumber() const = 0;
    // An insert can give back the new row's key (RETURNING).
    virtual bool insertReturnsKey() const = 0;
    // A decimal column declared with more places than its field, or with
    // none, is read rounded to the field's places by the database; else the
    // engine's reader rounds what it reads.
    virtual bool roundsDecimalsWhenRead() const = 0;
};
