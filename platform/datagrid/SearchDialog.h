#pragma once

#include "platform/datagrid/TextSearch.h"

#include <QCoreApplication>
#include <QDialog>
#include <QSize>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class DataGrid;

// Every text of the search dialog, in the language the program speaks; by
// default the user's (translated where a translation is installed).
struct SearchDialogTexts {
    Q_DECLARE_TR_FUNCTIONS(SearchDialogTexts)

public:
    QString title = tr("Find text");
    QString textLabel = tr("&Find what:");
    QString scopeLabel = tr("&In:");
    QString allColumns = tr("<All>");
    QString matchLabel = tr("&Match:");
    QStringList matchChoices{tr("Any part of field"), tr("Whole field"), tr("Start of field")};
    QString directionLabel = tr("Sea&rch:");
    QStringList directionChoices{tr("Up"), tr("Down"), tr("All")};
    QString caseSensitive = tr("Match &case");
    QString fuzzy = tr("F&uzzy");
    QString fuzzyTip;
    QString findNext = tr("&Find next");
    QString close = tr("Close");
    // Not found: notFoundBefore + "\"" + text + "\"" + notFoundAfter.
    QString notFoundBefore = tr("Text ");
    QString notFoundAfter = tr(" not found.");
    QString fontFamily;
    int fontPixelSize = 0;
    QSize clientSize{505, 124};
};

// The grid's modal search dialog. It is made once and kept, so its choices
// persist from one opening to the next.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(DataGrid* grid, const SearchDialogTexts& texts);

    // Opens modally with the given text and the scope set to `column`.
    void run(const QString& text, int column);
    // What run does before it opens: the search text, and the scope list
    // filled with the column titles as shown, set to `column`.
    void prepare(const QString& text, int column);

    SearchRequest request() const;
    QLineEdit* textBox() const { return text_; }
    QComboBox* scopeList() const { return scope_; }
    QComboBox* matchList() const { return match_; }
    QComboBox* directionList() const { return direction_; }
    QCheckBox* caseBox() const { return case_; }
    QCheckBox* fuzzyBox() const { return fuzzy_; }
    QPushButton* findButton() const { return find_; }
    QPushButton* closeButton() const { return close_; }

private:
    void findNext();

    DataGrid* grid_;
    SearchDialogTexts texts_;
    QLineEdit* text_;
    QComboBox* scope_;
    QComboBox* match_;
    QComboBox* direction_;
    QCheckBox* case_;
    QCheckBox* fuzzy_;
    QPushButton* find_;
    QPushButton* close_;
};
