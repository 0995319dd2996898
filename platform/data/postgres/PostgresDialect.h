#pragma once

#include "platform/data/SqlDialect.h"

// PostgreSQL's answers: parameters "$1", cast where a value must be read as
// another type than the column's, integers as wide as their type, moments as
// timestamptz.
class PostgresDialect : public SqlDialect {
public:
    static const PostgresDialect& instance();

    SqlLanguage language() const override { return SqlLanguage::PostgreSQL; }
    QString parameter(int number) const override;
    QString parameter(int number, SqlType type) const override;
    QString typeName(SqlType type) const override;
    QString textType(int length) const override;
    QString decimalType(int precision, int scale) const override;
    QString numberedKeyType(bool wide) const override;
    std::int64_t largestInteger(ColumnKind kind) const override;
    QString now() const override;
    QString timeText(const QString& column) const override;
    QString timeValue(const QDateTime& moment) const override;
    SqlStatement triggersOn(const QString& table) const override;
    QString nullSafeEqual() const override { return QStringLiteral("IS NOT DISTINCT FROM"); }
    QString asNumber() const override { return QStringLiteral("::numeric"); }
    bool insertReturnsKey() const override { return true; }
    bool roundsDecimalsWhenRead() const override { return true; }
};
