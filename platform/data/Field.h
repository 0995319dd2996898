#pragma once

#include "platform/data/ColumnKind.h"
#include "platform/data/Engine.h"
#include "platform/data/Value.h"

#include <QObject>
#include <QString>
#include <string_view>

class DataSet;

// One field of a data set's record: its name, what it holds, and the checks a
// value must pass before it goes into a row.
class Field : public QObject {
    Q_OBJECT
public:
    ~Field() override;

    QString fieldName() const { return fieldName_; }
    void setFieldName(const QString& name) { fieldName_ = name; }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Whether the database computes this field from its row and the rows
    // before it in key order (a running total kept by triggers, say): a
    // store or delete may then change it in later rows as well, and the data
    // set reads it back for them after each change it makes.
    bool isComputedAcrossRows() const { return computedAcrossRows_; }
    void setComputedAcrossRows(bool computed) { computedAcrossRows_ = computed; }
    // Whether, computed across rows, it is a running total from zero in key
    // order: each row's value is the one before it plus a term of its own
    // row, so that a change of one row moves the value of every later row by
    // as much as it moves the row's own (see LaterRows::shifted).
    bool isRunningTotal() const { return runningTotal_; }
    void setRunningTotal(bool runningTotal) { runningTotal_ = runningTotal; }

    DataSet* dataSet() const { return dataSet_; }
    // Makes this field one of the data set's fields, after those added before.
    void setDataSet(DataSet* dataSet);

    virtual ValueType valueType() const = 0;
    virtual int scale() const { return 0; }
    // The kind that a column should have, shown in "Type mismatch" messages.
    virtual ColumnKind expectedKind() const = 0;
    virtual bool accepts(ColumnKind kind) const = 0;
    // Characters the grid makes room for by default.
    virtual int displayWidth() const = 0;

    // The value's text, as it is typed; empty for null.
    virtual QString text(const Value& value) const = 0;
    // The value as a grid shows it: text() unless the field is told to show
    // it otherwise.
    virtual QString displayText(const Value& value) const { return text(value); }
    // The value that `text` gives, or a FieldError naming the field when it
    // does not fit. Empty text gives null.
    virtual Value parse(const QString& text) const = 0;

    // The current row's value, and its text (empty for null).
    Value value() const;
    QString asString() const;
    void setValue(const Value& value);
    void setAsString(const QString& text);

protected:
    explicit Field(QObject* owner);

private:
    friend class DataSet;
    QString fieldName_;
    bool readOnly_ = false;
    bool computedAcrossRows_ = false;
    bool runningTotal_ = false;
    DataSet* dataSet_ = nullptr;
};

// A whole number. The auto-increment kind is numbered by the database and so
// read-only.
class IntegerField : public Field {
    Q_OBJECT
public:
    explicit IntegerField(QObject* owner, bool autoIncrement = false);
    bool isAutoIncrement() const { return autoIncrement_; }
    ValueType valueType() const override { return ValueType::Integer; }
    ColumnKind expectedKind() const override { return autoIncrement_ ? ColumnKind::AutoInc : ColumnKind::Integer; }
    bool accepts(ColumnKind kind) const override;
    int displayWidth() const override { return 10; }
    QString text(const Value& value) const override;
    Value parse(const QString& text) const override;

private:
    bool autoIncrement_;
};

// Unicode text of at most size() characters.
//
// The size counts UTF-16 code units, the unit in which the ledger's Unicode
// text columns have always been sized (a Text(50) column of the old desktop
// database holds 50 of them). Every text accepted here therefore fits that
// format and any VARCHAR(50) of a server; a character outside the Basic
// Multilingual Plane, such as most emoji, counts as two.
class TextField : public Field {
    Q_OBJECT
public:
    TextField(QObject* owner, int size);
    int size() const { return size_; }
    ValueType valueType() const override { return ValueType::Text; }
    ColumnKind expectedKind() const override { return ColumnKind::WideString; }
    bool accepts(ColumnKind kind) const override;
    int displayWidth() const override { return size_; }
    QString text(const Value& value) const override;
    Value parse(const QString& text) const override;

private:
    int size_;
};

// An exact decimal of `precision` digits, `scale` of them after the point.
class DecimalField : public Field {
    Q_OBJECT
public:
    DecimalField(QObject* owner, int precision, int scale);
    int precision() const { return precision_; }
    int scale() const override { return scale_; }
    ValueType valueType() const override { return ValueType::Decimal; }
    ColumnKind expectedKind() const override { return ColumnKind::BCD; }
    bool accepts(ColumnKind kind) const override;
    int displayWidth() const override { return precision_ + 2; }
    QString text(const Value& value) const override;
    Value parse(const QString& text) const override;
    // The same, a refusal showing the value as `shown`: the amount as a file
    // wrote it ("1.234,567") before it was made the plain decimal `text`.
    Value parse(const QString& text, const QString& shown) const;

    // Shown with all `scale` decimals, so that the points of a column line
    // up (820.50 over 2500.00); text() and what is typed keep the plain
    // shape. Off by default.
    void setDisplayAllDecimals(bool all) { displayAllDecimals_ = all; }
    bool displaysAllDecimals() const { return displayAllDecimals_; }
    QString displayText(const Value& value) const override;

    // A text with a decimal comma or thousands separators is refused with a
    // message that says how to type it; otherwise it is simply not a number.
    // Off by default.
    void setExplainSeparators(bool explain) { explainSeparators_ = explain; }

private:
    // Raises the message for an amount typed with a decimal comma or with
    // thousands separators, when that is what `text` holds.
    void refuseSeparators(const QString& text) const;

    int precision_;
    int scale_;
    bool displayAllDecimals_ = false;
    bool explainSeparators_ = false;
};

// The column of `columns` named `columnName` (compared without case) that is
// to hold `field`, checked as a data set checks its fields when it opens.
// Raises "Field 'X' not found" or "Type mismatch for field 'X', expecting: K
// actual: K", X being the field's name.
const ColumnInfo& columnFor(const Field& field, const std::vector<ColumnInfo>& columns, const QString& columnName);
