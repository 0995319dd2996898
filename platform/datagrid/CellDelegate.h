#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Makes the cell editors of a data grid: a line edit, or an editable drop-down
// list for a column with a pick list. The grid itself writes the editor's text
// into the row; the delegate only hands keys that move the cursor to the grid.
class CellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CellDelegate(DataGrid* grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The text an editor holds, and setting it.
    static QString editorText(const QWidget* editor);
    static void setEditorText(QWidget* editor, const QString& text);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    DataGrid* grid_;
};
