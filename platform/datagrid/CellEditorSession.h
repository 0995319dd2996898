#pragma once

#include "platform/datagrid/GridCursor.h"

#include <QModelIndex>
#include <QString>

class CellDelegate;
class GridModel;
class QKeyEvent;
class QWidget;

// One cell being edited: opens the delegate's editor on the current cell,
// tells whether its text was changed since, writes it into the row through
// the delegate and the model, and closes it. Esc first puts the cell back.
class CellEditorSession : public GridCursor::Editor {
public:
    // The view that shows the editor, as the session needs it.
    class Host {
    public:
        virtual ~Host() = default;
        virtual QModelIndex currentCell() const = 0;
        // Opens the delegate's editor on `cell`; null when none opens.
        virtual QWidget* openEditorWidget(const QModelIndex& cell) = 0;
        // The open editor of the current cell, or null.
        virtual QWidget* editorWidget() const = 0;
        virtual void closeEditorWidget(QWidget* editor) = 0;
    };

    CellEditorSession(Host& host, GridModel& model, const CellDelegate& delegate);

    bool isOpen() const;
    QWidget* editor() const;
    // Opens the editor on the current cell when it can be edited.
    void open();
    // Opens the editor and types `key` into it.
    void typeInto(const QKeyEvent& key);
    // The text selected in the open editor.
    QString selectedText() const;
    // The editor's text was edited by the user.
    void textEdited();

    // GridCursor::Editor
    void commit() override;
    void close() override;
    bool restore() override;

private:
    Host& host_;
    GridModel& model_;
    const CellDelegate& delegate_;
    bool modified_ = false;  // the editor's text differs from what the row holds
    QString original_;
};
