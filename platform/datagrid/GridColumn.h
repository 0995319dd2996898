#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Field;

// One column of a data grid, bound to a field by name; its title is the
// field's name.
class GridColumn {
public:
    explicit GridColumn(QString fieldName) : fieldName_(std::move(fieldName)) {}

    QString fieldName() const { return fieldName_; }
    QString title() const { return fieldName_; }

    // Width in pixels; unset means the grid's default for the field.
    std::optional<int> width() const { return width_; }
    void setWidth(int pixels) { width_ = pixels; }

    // Entries the cell editor offers in a drop-down list; empty for none.
    QStringList pickList() const { return pickList_; }
    void setPickList(const QStringList& entries) { pickList_ = entries; }

    // The column's own read-only flag: not set, on or off. While it is not set,
    // the grid and the field decide (see GridColumns::isReadOnly).
    std::optional<bool> ownReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

    // The field bound while the grid's data set is open; null otherwise.
    Field* field() const { return field_; }

private:
    friend class GridColumns;
    QString fieldName_;
    std::optional<int> width_;
    QStringList pickList_;
    std::optional<bool> readOnly_;
    Field* field_ = nullptr;
};
