#pragma once

#include "app/CsvImportChoices.h"

#include <QByteArrayView>
#include <QString>
#include <optional>

// The import dialog's choices for each layout of file it has imported, kept
// by a hash of the file's header line, so that next month's statement from
// the same bank reads as the last one did: in the settings file
// $XDG_CONFIG_HOME/cash-ledger/import-layouts.conf (~/.config/...), one
// group a layout, its header beside it for whoever reads the file.
class ImportLayouts {
public:
    // The store in `path`; by default the one in the user's configuration.
    explicit ImportLayouts(QString path = defaultPath());
    static QString defaultPath();

    // The key of a header: a hash of its fields, as the file's choices read them.
    static QString keyOf(const csv::Record& header);

    // The choices remembered for the file that starts with `start`: those
    // of `header`, the header the guess found, else those of a layout whose
    // own header the file shows when read as its choices say (the guess may
    // have read it otherwise). Columns the header does not have are none.
    std::optional<CsvImportChoices> find(QByteArrayView start, const csv::Record& header) const;

    // Remembers `choices` for files with `header`. Raises a DataError when
    // the settings cannot be written.
    void remember(const csv::Record& header, const CsvImportChoices& choices);

private:
    QString path_;
};
