#pragma once

#include "platform/data/Value.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class DataSet;
class DecimalField;
class Field;
class IntegerField;
class QObject;
class TextField;

// A ledger entry: its six fields, defined here once for the window, the
// tools and the tables every engine makes.
namespace ledger {

// The six fields of an entry, in the table's order.
enum EntryField { kId, kTypeName, kIncome, kOutcome, kBalance, kActName, kFieldCount };
using EntryValues = std::array<Value, kFieldCount>;

// The sizes of an entry's fields.
constexpr int kTextSize = 50;
constexpr int kAmountPrecision = 10;
constexpr int kAmountScale = 2;

// What a field holds: the key the database numbers, a text of at most
// kTextSize characters, or an amount.
enum class FieldShape { Key, Text, Amount };
FieldShape fieldShape(int field);

// The fields' names: "ID", "TypeName", "Income", "Outcome", "Balance", "ActName".
QString fieldName(int field);
// "ID, TypeName, Income, Outcome, Balance, ActName".
QString fieldNames();
// The field whose name is `name` (compared without letter case), or -1.
int fieldNamed(const QString& name);

// The six fields as the window's design makes them, in their order, owned by
// `owner` and belonging to `table`: "ID" numbered by the database (so
// read-only), the texts of at most kTextSize characters, the amounts decimal
// numbers of kAmountPrecision digits, kAmountScale of them decimals. Their
// object names are the window's: "ADOTable1ID", "ADOTable1TypeName", ...
struct WindowFields {
    IntegerField* id;
    TextField* typeName;
    DecimalField* income;
    DecimalField* outcome;
    DecimalField* balance;
    TextField* actName;
};
WindowFields createFields(QObject* owner, DataSet& table);

// The same fields outside the window, for checking values that come from
// elsewhere: Field::parse gives the window's messages.
class EntryFields {
public:
    EntryFields();
    ~EntryFields();
    EntryFields(const EntryFields&) = delete;
    EntryFields& operator=(const EntryFields&) = delete;

    const Field& operator[](int field) const { return *fields_[std::size_t(field)]; }

private:
    std::unique_ptr<QObject> owner_;
    std::array<Field*, kFieldCount> fields_{};
};

// "12.50": an amount as the tools write it, with two decimals; empty for null.
QString amountText(const Value& amount);

}  // namespace ledger
