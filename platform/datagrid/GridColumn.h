#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class Field;

// One column of a data grid, bound to a field by name.
class GridColumn {
public:
    explicit GridColumn(QString fieldName) : fieldName_(std::move(fieldName)), title_(fieldName_) {}

    QString fieldName() const { return fieldName_; }
    QString title() const { return title_; }
    void setTitle(const QString& title) { title_ = title; }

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
    void clearReadOnly() { readOnly_.reset(); }

    bool isVisible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }

    // The field bound while the grid's data set is open; null otherwise.
    Field* field() const { return field_; }

private:
    friend class GridColumns;
    QString fieldName_;
    QString title_;
    std::optional<int> width_;
    QStringList pickList_;
    std::optional<bool> readOnly_;
    bool visible_ = true;
    Field* field_ = nullptr;
};
