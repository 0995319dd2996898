#include "ledger/LedgerCopy.h"

#include "ledger/LedgerFile.h"
#include "ledger/NewLedger.h"
#include "platform/data/DataError.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(LedgerCopy)
};

}  // namespace

namespace ledger {

Copied copy(const Location& from, const Location& to)
{
    if (from == to)
        throw DataError(Text::tr("A ledger cannot be copied onto itself."));
    LedgerFile source(from);
    NewLedger target(to);
    LedgerFile& out = target.file();
    const std::vector<ColumnSpec> columns = source.columns();
    const auto loader = out.engine().loadTable(out.table(), out.columns());
    Copied copied{0, source.name(), target.name()};
    std::vector<Value> values(columns.size());
    // The rows go over as they are read: the loader holds none of them.
    source.engine().readRows(source.table(), columns, [&](const RowReader& r) {
        for (int c = 0; c < int(columns.size()); ++c) {
            Value& v = values[std::size_t(c)];
            v = Value();
            if (r.isNull(c))
                continue;
            const std::string_view text = r.text(c);
            switch (columns[std::size_t(c)].type) {
            case ValueType::Integer:
                v = Value::ofNumber(r.integer(c));
                break;
            case ValueType::Decimal:
                if (const auto amount = r.decimal(c, kAmountScale)) {
                    v = Value::ofNumber(*amount);
                    break;
                }
                throw DataError(Text::tr("The entry with ID %1 holds \"%2\" as its \"%3\", which is not an amount "
                                               "that fits; nothing was copied.")
                                    .arg(r.integer(kId))
                                    .arg(QString::fromUtf8(text.data(), qsizetype(text.size())), columns[std::size_t(c)].name));
            case ValueType::Text:
                v = Value::ofText(QString::fromUtf8(text.data(), qsizetype(text.size())));
                break;
            }
        }
        loader->add(values);
        ++copied.entries;
    });
    loader->commit();
    target.publish();
    copied.keepsBalance = target.keepsBalance();
    copied.wrongBalances = target.wrongBalances();
    return copied;
}

}  // namespace ledger
