#pragma once

#include "import/CsvPreview.h"
#include "import/KnownEntries.h"

#include <QString>
#include <QWidget>

// The upper part of the import dialog: the choices of how a kind of file is
// read (a CSV file's encoding, delimiter and columns; an Access file's table
// and columns), and the lines they read, for the preview below them.
class ImportPanel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // The file's lines as the choices read them: up to `entries` entries
    // and the lines among them that are none, those `known` holds marked.
    // Raises a DataError only when the file cannot be read.
    virtual csv::Preview preview(csv::KnownEntries* known, std::size_t entries) = 0;
    // What a line of the file is called in the preview: "Line", "Row".
    virtual QString lineTitle() const = 0;
    // The header that the choices name columns of, for the messages.
    virtual csv::Record header() const { return {}; }
    // What is wrong in the file, in the words of these choices: the line
    // (or row), the reason and the control that mends it.
    virtual QString problemText(const csv::ContentError& problem) const;
    // The entries of the file were imported with these choices.
    virtual void imported() {}

signals:
    // A choice changed: the lines are read again.
    void changed();
};
