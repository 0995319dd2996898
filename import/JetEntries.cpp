/*
 * Turns the rows of a Jet table into ledger entries in two stages. A map from fields to columns is
 * made from the header names and checked against the column kinds; then the whole table is parsed
 * into memory, where a refused value is stored with its row instead of being thrown, so that one
 * bad row doesn't hide the others. The entry source walks those rows and throws the stored error
 * when it reaches it.
 */
#include "import/JetEntries.h"

#include "import/JetFile.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"

namespace imports {

JetColumns columnsNamedAsFields(const jet::Table& table)
{
    JetColumns columns;
    columns.fill(-1);
    const std::vector<ColumnInfo>& all = table.columns();
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        for (std::size_t c = 0; c < all.size(); ++c) {
            if (all[c].name.compare(ledger::fieldName(f), Qt::CaseInsensitive) == 0) {
                columns[std::size_t(f)] = int(c);
                break;
            }
        }
    }
    return columns;
}

void checkColumns(const jet::Table& table, const JetColumns& columns)
{
    const ledger::EntryFields fields;
    const std::vector<ColumnInfo>& all = table.columns();
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        const int c = columns[std::size_t(f)];
        if (c >= 0 && std::size_t(c) < all.size())
            (void)columnFor(fields[f], all, all[std::size_t(c)].name);
    }
}

std::vector<JetRow> readJetRows(jet::Table& table, const JetColumns& columns)
{
    const ledger::EntryFields fields;
    std::vector<int> read;
    JetColumns slot;
    for (int f = 0; f < ledger::kFieldCount; ++f) {
        const int c = columns[std::size_t(f)];
        // Table::read hands over only the columns asked for, so a field's place among the values
        // is not its column's index: columns 3, -1, 0 give the slots 0, -1, 1.
        slot[std::size_t(f)] = c < 0 ? -1 : int(read.size());
        if (c >= 0)
            read.push_back(c);
    }
    std::vector<JetRow> rows;
    table.read(read, [&](const std::vector<std::optional<QString>>& values) {
        JetRow r;
        r.row = std::int64_t(rows.size()) + 1;
        for (int f = 0; f < ledger::kFieldCount && !r.problem; ++f) {
            if (slot[std::size_t(f)] < 0)
                continue;
            try {
                r.values[std::size_t(f)] = fields[f].parse(values[std::size_t(slot[std::size_t(f)])].value_or(QString()));
            } catch (const DataError& e) {
                // Ends this row through the loop's condition: the first refused value is the one
                // reported, and the reading goes on with the next row.
                r.problem = csv::LineError(r.row, e);
            }
        }
        rows.push_back(std::move(r));
    });
    return rows;
}

bool JetEntries::next(ledger::EntryValues& entry)
{
    if (next_ >= rows_.size())
        return false;
    // Moves on before the throw, so that line() names the refused row and not the one before it.
    const JetRow& r = rows_[next_++];
    if (r.problem)
        throw *r.problem;
    entry = r.values;
    return true;
}

std::int64_t JetEntries::line() const
{
    return next_ == 0 ? 0 : rows_[next_ - 1].row;
}

}  // namespace imports
