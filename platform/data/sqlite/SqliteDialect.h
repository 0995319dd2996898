#pragma once

#include "platform/data/SqlDialect.h"

// SQLite's answers: parameters numbered "?1", type names as other programs
// write them for SQLite (which takes any), every whole number of 64 bits,
// moments as UTC text, since SQLite has no type of its own for them.
class SqliteDialect : public SqlDialect {
public:
    static const SqliteDialect& instance();

    SqlLanguage language() const override { return SqlLanguage::SQLite; }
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
    QString nullSafeEqual() const override { return QStringLiteral("IS"); }
    QString asNumber() const override { return {}; }
    bool insertReturnsKey() const override { return false; }
    bool roundsDecimalsWhenRead() const override { return false; }
};
