/*
 * Holds the lines of the preview and turns them into table cells. setLines replaces the lines and
 * the start balance together, and computeBalances then gives each line its place in balances_, so
 * that data can use one row number for both. Whether a line is to be stored is decided in
 * imported(), which the cells, the running balance and entriesToImport share. A tick goes from
 * setData to setTicked, which computes the balances again and tells the views before it emits
 * tickedChanged.
 */
#include "app/ImportPreviewModel.h"

#include "ledger/LedgerFields.h"

#include <QBrush>
#include <QColor>
#include <QPalette>

using Kind = csv::PreviewLine::Kind;

ImportPreviewModel::ImportPreviewModel(QObject* parent) : QAbstractTableModel(parent), lineTitle_(tr("Line")) {}

void ImportPreviewModel::setLines(std::vector<csv::PreviewLine> lines, std::optional<std::int64_t> balance)
{
    // The number of rows may change, so the views have to drop what they hold. The balances are
    // computed before the reset ends, because the views may ask for cells right after it.
    beginResetModel();
    lines_ = std::move(lines);
    startBalance_ = balance;
    computeBalances();
    endResetModel();
}

void ImportPreviewModel::setLineTitle(const QString& title)
{
    lineTitle_ = title;
    emit headerDataChanged(Qt::Horizontal, Line, Line);
}

void ImportPreviewModel::setTicked(std::int64_t line, bool ticked)
{
    // A tick that changes nothing ends here, without new balances or signals.
    if (ticked == isTicked(line))
        return;
    if (ticked)
        ticked_.insert(line);
    else
        ticked_.erase(line);
    computeBalances();
    // The whole table is reported, not one row: a tick moves the balance of the entries after it
    // as well.
    emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
    emit tickedChanged();
}

bool ImportPreviewModel::imported(const csv::PreviewLine& line) const
{
    // Ticks outlive a new reading of the file, so a number in ticked_ may now belong to a line of
    // another kind. The kind is therefore checked too, and a tick counts for duplicates alone.
    return line.kind == Kind::Entry || (line.kind == Kind::Duplicate && isTicked(line.line));
}

void ImportPreviewModel::computeBalances()
{
    // Starts with none for each line, so the lines skipped below show an empty balance.
    balances_.assign(lines_.size(), std::nullopt);
    std::optional<std::int64_t> running = startBalance_;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const csv::PreviewLine& line = lines_[i];
        if (line.kind != Kind::Entry && line.kind != Kind::Duplicate)
            continue;
        const Value& balance = line.values[ledger::kBalance];
        if (!running) {
            // The file's own, stored as it is.
            if (!balance.null)
                balances_[i] = balance.number;
            // Nothing in this branch sets running, so without a start balance the loop stays here
            // to its end and ticks make no difference to the balances.
            continue;
        }
        // A duplicate left out neither moves the balance nor shows one.
        if (!imported(line))
            continue;
        // A null amount counts as 0: from a start of 1000, an income of 250 with no outcome gives
        // 1250, and an outcome of 300 after it gives 950.
        const Value& in = line.values[ledger::kIncome];
        const Value& out = line.values[ledger::kOutcome];
        *running += (in.null ? 0 : in.number) - (out.null ? 0 : out.number);
        balances_[i] = *running;
    }
}

std::size_t ImportPreviewModel::entriesToImport() const
{
    std::size_t n = 0;
    for (const csv::PreviewLine& line : lines_)
        n += imported(line) ? 1 : 0;
    return n;
}

std::size_t ImportPreviewModel::duplicatesLeftOut() const
{
    std::size_t n = 0;
    // Each duplicate is counted either here or in entriesToImport, by its tick.
    for (const csv::PreviewLine& line : lines_)
        n += line.kind == Kind::Duplicate && !isTicked(line.line) ? 1 : 0;
    return n;
}

std::size_t ImportPreviewModel::withoutAmount() const
{
    std::size_t n = 0;
    for (const csv::PreviewLine& line : lines_)
        n += line.kind == Kind::NoAmount ? 1 : 0;
    return n;
}

std::size_t ImportPreviewModel::refused() const
{
    std::size_t n = 0;
    for (const csv::PreviewLine& line : lines_)
        n += line.kind == Kind::Refused ? 1 : 0;
    return n;
}

int ImportPreviewModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no rows below them.
    return parent.isValid() ? 0 : int(lines_.size());
}

int ImportPreviewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString ImportPreviewModel::note(const csv::PreviewLine& line) const
{
    switch (line.kind) {
        case Kind::Entry:
            return QString();
        case Kind::Duplicate:
            return isTicked(line.line) ? tr("In the ledger already; imported as ticked")
                                       : tr("In the ledger already; left out unless ticked");
        case Kind::NoAmount:
            return tr("No amount; left out");
        case Kind::Refused:
            return line.problem ? line.problem->reason() : QString();
    }
    return QString();
}

QVariant ImportPreviewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const csv::PreviewLine& line = lines_[std::size_t(index.row())];
    // Only these two kinds have their values read below; the other lines leave those cells empty
    // and give their reason in the Note column.
    const bool isEntry = line.kind == Kind::Entry || line.kind == Kind::Duplicate;
    const int column = index.column();
    // An ordinary entry gets a checked box as well, but flags lets the user change only the box of
    // a duplicate.
    if (role == Qt::CheckStateRole && column == Import && isEntry)
        return imported(line) ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::AccessibleTextRole) {
        switch (column) {
            case Import:
                // The box is all this column shows, so its meaning in words goes to the tooltip
                // and to screen readers.
                if (role == Qt::DisplayRole)
                    return {};
                return imported(line) ? tr("Imported") : tr("Left out");
            case Line:
                return QString::number(line.line);
            case TypeName:
                return isEntry ? line.values[ledger::kTypeName].text : QString();
            case Income:
            case Outcome: {
                if (!isEntry)
                    return QString();
                return ledger::amountText(line.values[column == Income ? ledger::kIncome : ledger::kOutcome]);
            }
            case Balance: {
                // Taken from balances_ and not from the line's own value, which would ignore the
                // start balance and the ticks.
                const std::optional<std::int64_t>& b = balances_[std::size_t(index.row())];
                return b ? ledger::amountText(Value::ofNumber(*b)) : QString();
            }
            case ActName:
                return isEntry ? line.values[ledger::kActName].text : QString();
            case Note:
                return note(line);
        }
    }
    if (role == Qt::TextAlignmentRole && (column == Line || column == Income || column == Outcome || column == Balance))
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    if (role == Qt::ForegroundRole) {
        // Asked before imported(), which is false for a refused line too and would turn it grey
        // instead of red.
        if (line.kind == Kind::Refused)
            return QBrush(QColor(0xb0, 0x00, 0x20));
        if (!imported(line))
            return QBrush(QPalette().color(QPalette::Disabled, QPalette::Text));
    }
    return {};
}

bool ImportPreviewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != Import || role != Qt::CheckStateRole)
        return false;
    const csv::PreviewLine& line = lines_[std::size_t(index.row())];
    // The same condition as in flags. False tells the caller that nothing was changed.
    if (line.kind != Kind::Duplicate)
        return false;
    setTicked(line.line, value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags ImportPreviewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const csv::PreviewLine& line = lines_[std::size_t(index.row())];
    if (index.column() == Import && line.kind == Kind::Duplicate)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ImportPreviewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case Import:
            return tr("Import");
        case Line:
            return lineTitle_;
        case TypeName:
            return ledger::fieldName(ledger::kTypeName);
        case Income:
            return ledger::fieldName(ledger::kIncome);
        case Outcome:
            return ledger::fieldName(ledger::kOutcome);
        case Balance:
            return ledger::fieldName(ledger::kBalance);
        case ActName:
            return ledger::fieldName(ledger::kActName);
        case Note:
            return tr("Note");
    }
    return {};
}
