#pragma once

#include "platform/datagrid/GridKeyMap.h"

#include <QStyledItemDelegate>

class GridColumns;

// Makes the cell editors of a data grid: a line edit, or an editable drop-down
// list for a column with a pick list. It moves text between an editor and the
// model, and hands the keys pressed in an editor that belong to the grid
// (as the grid's key map says) to the grid as actions.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CellDelegate(const GridColumns& columns, const GridKeyMap& keys, QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    // Raises the field's error when the text does not fit (see GridModel::setData).
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text an editor holds, and setting it.
    static QString editorText(const QWidget* editor);
    static void setEditorText(QWidget* editor, const QString& text);

signals:
    // The user changed an editor's text.
    void textEdited();
    // A key pressed in an editor asks the grid for `action`.
    void gridAction(GridAction action, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    const GridColumns& columns_;
    const GridKeyMap& keys_;
};
