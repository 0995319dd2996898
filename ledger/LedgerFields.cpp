#include "ledger/LedgerFields.h"

#include "ledger/LedgerSchema.h"
#include "platform/data/DataSet.h"
#include "platform/data/Decimal.h"
#include "platform/data/Field.h"

#include <QStringList>

namespace ledger {

namespace {

struct Definition {
    const char* name;
    FieldShape shape;
};

// The one list of an entry's fields.
constexpr std::array<Definition, kFieldCount> kDefinitions{{
    {"ID", FieldShape::Key},
    {"TypeName", FieldShape::Text},
    {"Income", FieldShape::Amount},
    {"Outcome", FieldShape::Amount},
    {"Balance", FieldShape::Amount},
    {"ActName", FieldShape::Text},
}};

Field* createField(QObject* owner, DataSet& table, int field)
{
    const Definition& d = kDefinitions[std::size_t(field)];
    Field* f = nullptr;
    switch (d.shape) {
        case FieldShape::Key:
            f = new IntegerField(owner, /*autoIncrement=*/true);
            break;
        case FieldShape::Text:
            f = new TextField(owner, kTextSize);
            break;
        case FieldShape::Amount:
            f = new DecimalField(owner, kAmountPrecision, kAmountScale);
            break;
    }
    f->setObjectName(QStringLiteral("ADOTable1") + QLatin1String(d.name));
    f->setFieldName(QLatin1String(d.name));
    f->setDataSet(&table);
    return f;
}

}  // namespace

FieldShape fieldShape(int field)
{
    return kDefinitions[std::size_t(field)].shape;
}

QString fieldName(int field)
{
    return QLatin1String(kDefinitions[std::size_t(field)].name);
}

QString fieldNames()
{
    QStringList names;
    for (const Definition& d : kDefinitions)
        names << QLatin1String(d.name);
    return names.join(QStringLiteral(", "));
}

int fieldNamed(const QString& name)
{
    for (int f = 0; f < kFieldCount; ++f) {
        if (name.compare(fieldName(f), Qt::CaseInsensitive) == 0)
            return f;
    }
    return -1;
}

WindowFields createFields(QObject* owner, DataSet& table)
{
    std::array<Field*, kFieldCount> f{};
    for (int i = 0; i < kFieldCount; ++i)
        f[std::size_t(i)] = createField(owner, table, i);
    // In the window amounts are shown with both decimals, so that the points
    // of a column line up (820.50 over 2500.00), and typed as plain decimals
    // with a point; a comma typed is explained. Files keep their own rules.
    for (int i : {kIncome, kOutcome, kBalance}) {
        auto* amount = static_cast<DecimalField*>(f[std::size_t(i)]);
        amount->setDisplayAllDecimals(true);
        amount->setExplainSeparators(true);
    }
    return WindowFields{static_cast<IntegerField*>(f[kId]),      static_cast<TextField*>(f[kTypeName]),
                        static_cast<DecimalField*>(f[kIncome]),  static_cast<DecimalField*>(f[kOutcome]),
                        static_cast<DecimalField*>(f[kBalance]), static_cast<TextField*>(f[kActName])};
}

EntryFields::EntryFields() : owner_(std::make_unique<QObject>())
{
    // The fields belong to a data set of their own that never opens: they are
    // used for their names, kinds and checks only.
    auto* holder = new DataSet(owner_.get());
    for (int i = 0; i < kFieldCount; ++i)
        fields_[std::size_t(i)] = createField(owner_.get(), *holder, i);
}

EntryFields::~EntryFields() = default;

QString amountText(const Value& amount)
{
    if (amount.null)
        return {};
    return QString::fromStdString(decimal::formatFixed(amount.number, kAmountScale));
}

}  // namespace ledger
