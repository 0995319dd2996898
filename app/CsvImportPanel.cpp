/*
 * Shows how a CSV file is guessed to be written, lets the user correct the guess, and previews the
 * file with the result. The constructor reads the start of the file, guesses from it or takes up a
 * remembered layout, builds the controls and shows the choices. A changed format control goes
 * through takeChoices, guessAgain and showChoices, since it can change the header; a changed
 * column control skips the guess. guess_ holds the last guess, choices_ what the controls show,
 * and chosen_ the format values that later guesses must keep. showing_ tells the handlers that the
 * panel, not the user, is changing the controls.
 */
#include "app/CsvImportPanel.h"

#include "app/ImportProblems.h"
#include "import/EncodingGuess.h"
#include "platform/data/DataError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A file's bytes read again from its start, for a file longer than what
// the guess read.
class FileBytes : public csv::Source {
public:
    // Opened at once, so a file that cannot be opened raises a DataError before anything is read.
    explicit FileBytes(const QString& path) : file_(path)
    {
        if (!file_.open(QIODevice::ReadOnly))
            throw DataError(CsvImportPanel::tr("Cannot read \"%1\": %2.").arg(QDir::toNativeSeparators(path), file_.errorString()));
    }
    std::size_t read(char* into, std::size_t max) override
    {
        const qint64 n = file_.read(into, qint64(max));
        // Tested before the cast below, which would turn -1 into a huge size. At the end of the
        // file n is 0.
        if (n < 0)
            throw DataError(
                CsvImportPanel::tr("Cannot read \"%1\": %2.").arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
        return std::size_t(n);
    }

private:
    QFile file_;
};

// The encodings offered; the guess adds its own when it is none of them.
const QStringList kEncodings{
    QStringLiteral("UTF-8"),      QStringLiteral("UTF-16LE"),    QStringLiteral("UTF-16BE"),     QStringLiteral("windows-1252"),
    QStringLiteral("ISO-8859-1"), QStringLiteral("ISO-8859-15"), QStringLiteral("windows-1250"), QStringLiteral("windows-1251"),
    QStringLiteral("KOI8-R"),     QStringLiteral("GB18030"),     QStringLiteral("Big5"),         QStringLiteral("Shift_JIS"),
    QStringLiteral("EUC-JP"),     QStringLiteral("EUC-KR"),      QStringLiteral("IBM437"),       QStringLiteral("macintosh"),
};

bool sameHeader(const csv::Record& a, const csv::Record& b)
{
    // The line counts too: the same titles found on another line make another header. Texts are
    // compared exactly, with case and blanks, unlike in columnOf.
    if (a.line != b.line || a.fields.size() != b.fields.size())
        return false;
    for (std::size_t i = 0; i < a.fields.size(); ++i) {
        if (a.fields[i].text != b.fields[i].text)
            return false;
    }
    return true;
}

// A column as the lists offer it: its name, with its number where the name
// says nothing or another column has it too.
QString columnTitle(const csv::Record& header, int column)
{
    QString name = header.fields[std::size_t(column)].text.trimmed();
    if (name.isEmpty())
        return CsvImportPanel::tr("column %1").arg(column + 1);
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
        // With "Amount" in column 2 and "amount" in column 4, both get their number: "Amount
        // (column 2)" and "amount (column 4)". Numbers start at 1, as columnOf reads them.
        if (int(c) != column && header.fields[c].text.trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return CsvImportPanel::tr("%1 (column %2)").arg(name, QString::number(column + 1));
    }
    return name;
}

void selectData(QComboBox* list, const QVariant& data)
{
    // A value the list lacks selects the first entry, which is "(none)" in the lists of columns.
    const int at = list->findData(data);
    list->setCurrentIndex(at >= 0 ? at : 0);
}

QLabel* labelFor(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The buddy gets the focus when the letter marked with & in the label is pressed with Alt.
    label->setBuddy(buddy);
    return label;
}

}  // namespace

CsvImportPanel::CsvImportPanel(const QString& path, ImportLayouts layouts, QWidget* parent)
    : ImportPanel(parent), path_(path), layouts_(std::move(layouts))
{
    {
        // The inner block closes the file as soon as its start is read. The later guesses work
        // from start_ alone.
        FileBytes file(path);
        start_ = csv::readStart(file);
    }
    guess_ = csv::guessOptions(start_.bytes, start_.whole, QLocale());
    // Without a header there are no columns to offer, so the panel is not built at all.
    if (guess_.header.fields.empty())
        throw csv::ContentError(tr("it holds no lines to import"));
    // Found once, because start_ does not change afterwards. An encoding given by a byte order
    // mark is not for the user to change.
    byMark_ = csv::guessEncoding(start_.bytes, start_.whole).byMark;
    choices_ = choicesOf(guess_);
    if (const std::optional<CsvImportChoices> known = layouts_.find(start_.bytes, guess_.header)) {
        // The remembered format is put in chosen_ as if the user had set it, so later guesses keep
        // it and it is not marked as doubtful.
        chosen_.encoding = known->encoding;
        chosen_.delimiter = known->delimiter;
        chosen_.skip = known->skip;
        chosen_.decimal = known->decimal;
        // Guessed again, so that guess_ and its header fit the remembered format and not the first
        // guess.
        guess_ = csv::guessOptions(start_.bytes, start_.whole, QLocale(), chosen_);
        // Taken whole, with the columns, over what the second guess would say of them.
        choices_ = *known;
        columnsChosen_ = remembered_ = true;
    }
    // The controls have to exist before showChoices sets them.
    build();
    showChoices();
}

CsvImportPanel::~CsvImportPanel() = default;

void CsvImportPanel::build()
{
    // The controls are filled before any signal is connected at the end, so filling them here
    // calls no handler.
    legend_ = new QLabel(this);
    legend_->setWordWrap(true);
    encoding_ = new QComboBox(this);
    encoding_->setObjectName(QStringLiteral("encoding"));
    // The name is stored as data too, since showChoices and takeChoices go by the data and not by
    // the text shown.
    for (const QString& name : kEncodings)
        encoding_->addItem(name, name);
    delimiter_ = new QComboBox(this);
    delimiter_->setObjectName(QStringLiteral("delimiter"));
    // The delimiter is stored as the int of its UTF-16 code unit; takeChoices casts it back to
    // char16_t.
    delimiter_->addItem(tr("comma ,"), int(u','));
    delimiter_->addItem(tr("semicolon ;"), int(u';'));
    delimiter_->addItem(tr("tab"), int(u'\t'));
    delimiter_->addItem(tr("vertical bar |"), int(u'|'));
    skip_ = new QSpinBox(this);
    skip_->setObjectName(QStringLiteral("skip"));
    skip_->setRange(0, 9999);
    decimal_ = new QComboBox(this);
    decimal_->setObjectName(QStringLiteral("decimal"));
    decimal_->addItem(tr("point: 1,234.50"), int(csv::DecimalMark::Point));
    decimal_->addItem(tr("comma: 1.234,50"), int(csv::DecimalMark::Comma));
    amountKind_ = new QComboBox(this);
    amountKind_->setObjectName(QStringLiteral("amountKind"));
    amountKind_->addItem(tr("one signed column"), int(CsvImportChoices::Amount::Signed));
    amountKind_->addItem(tr("income and outcome apart"), int(CsvImportChoices::Amount::Apart));
    amount_ = new QComboBox(this);
    amount_->setObjectName(QStringLiteral("amount"));
    negate_ = new QCheckBox(tr("Positive amounts are money &going out"), this);
    negate_->setObjectName(QStringLiteral("negate"));
    income_ = new QComboBox(this);
    income_->setObjectName(QStringLiteral("income"));
    outcome_ = new QComboBox(this);
    outcome_->setObjectName(QStringLiteral("outcome"));
    name_ = new QListWidget(this);
    name_->setObjectName(QStringLiteral("name"));
    // About five lines of text; a longer list scrolls.
    name_->setMaximumHeight(name_->fontMetrics().height() * 5);
    truncate_ = new QCheckBox(tr("C&ut longer names to %1 characters").arg(ledger::kTextSize), this);  // as importproblems names it
    truncate_->setObjectName(QStringLiteral("truncate"));
    truncate_->setAccessibleName(importproblems::truncateControl());

    encodingLabel_ = labelFor(tr("&Encoding:"), encoding_, this);
    delimiterLabel_ = labelFor(tr("&Delimiter:"), delimiter_, this);
    skipLabel_ = labelFor(tr("&Lines above the header:"), skip_, this);
    decimalLabel_ = labelFor(tr("Decimal &separator:"), decimal_, this);
    amountKindLabel_ = labelFor(tr("&Amount:"), amountKind_, this);
    amountLabel_ = labelFor(tr("&Column:"), amount_, this);
    incomeLabel_ = labelFor(tr("Inco&me:"), income_, this);
    outcomeLabel_ = labelFor(tr("&Outcome:"), outcome_, this);
    nameLabel_ = labelFor(tr("&Name:"), name_, this);
    // Screen readers read a control by its name; Qt gives it the label's text.
    encoding_->setAccessibleName(importproblems::encodingControl());
    delimiter_->setAccessibleName(importproblems::delimiterControl());
    skip_->setAccessibleName(tr("Lines above the header"));
    decimal_->setAccessibleName(importproblems::decimalControl());
    amountKind_->setAccessibleName(importproblems::amountControl());
    amount_->setAccessibleName(tr("Column of the signed amount"));
    income_->setAccessibleName(tr("Column of the income"));
    outcome_->setAccessibleName(tr("Column of the outcome"));
    name_->setAccessibleName(importproblems::nameControl());
    name_->setAccessibleDescription(tr("The columns joined into the name of each entry, in this order: tick them with Space."));

    auto* grid = new QGridLayout;
    grid->addWidget(encodingLabel_, 0, 0);
    grid->addWidget(encoding_, 0, 1);
    grid->addWidget(delimiterLabel_, 0, 2);
    grid->addWidget(delimiter_, 0, 3);
    grid->addWidget(skipLabel_, 1, 0);
    grid->addWidget(skip_, 1, 1);
    grid->addWidget(decimalLabel_, 1, 2);
    grid->addWidget(decimal_, 1, 3);
    grid->addWidget(amountKindLabel_, 2, 0);
    grid->addWidget(amountKind_, 2, 1);
    grid->addWidget(amountLabel_, 2, 2);
    grid->addWidget(amount_, 2, 3);
    grid->addWidget(negate_, 2, 4);
    grid->addWidget(incomeLabel_, 3, 0);
    grid->addWidget(income_, 3, 1);
    grid->addWidget(outcomeLabel_, 3, 2);
    grid->addWidget(outcome_, 3, 3);
    grid->addWidget(nameLabel_, 4, 0, Qt::AlignTop);
    grid->addWidget(name_, 4, 1, 1, 3);
    grid->addWidget(truncate_, 4, 4, Qt::AlignTop);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(legend_);
    layout->addLayout(grid);

    // The calls form one chain, each starting at the control where the one before ended. A control
    // added between two others needs both links changed.
    setTabOrder(encoding_, delimiter_);
    setTabOrder(delimiter_, skip_);
    setTabOrder(skip_, decimal_);
    setTabOrder(decimal_, amountKind_);
    setTabOrder(amountKind_, amount_);
    setTabOrder(amount_, negate_);
    setTabOrder(negate_, income_);
    setTabOrder(income_, outcome_);
    setTabOrder(outcome_, name_);
    setTabOrder(name_, truncate_);

    // These four decide how the text is split and read, so a change to one calls for a new guess.
    for (QComboBox* list : {encoding_, delimiter_, decimal_})
        connect(list, &QComboBox::currentIndexChanged, this, &CsvImportPanel::formatChanged);
    connect(skip_, &QSpinBox::valueChanged, this, &CsvImportPanel::formatChanged);
    // These only say what the columns already found are used for, so the guess stands.
    for (QComboBox* list : {amountKind_, amount_, income_, outcome_})
        connect(list, &QComboBox::currentIndexChanged, this, &CsvImportPanel::columnsChanged);
    for (QCheckBox* box : {negate_, truncate_})
        connect(box, &QCheckBox::toggled, this, &CsvImportPanel::columnsChanged);
    // A tick reaches the panel through itemChanged, which also comes when fillColumns sets an
    // item's data or ticks; showing_ holds those back.
    connect(name_, &QListWidget::itemChanged, this, &CsvImportPanel::columnsChanged);
}

void CsvImportPanel::markDoubt(QWidget* control, QLabel* label, bool doubtful)
{
    // Both states are set each time, so a label loses its bold once its doubt is settled.
    QFont font = label->font();
    font.setBold(doubtful);
    label->setFont(font);
    control->setAccessibleDescription(doubtful ? tr("Guessed without certainty: check it.") : QString());
}

void CsvImportPanel::fillColumns(bool anew)
{
    const csv::Record& header = guess_.header;
    const auto chosen = [&](int c) { return std::find(choices_.name.begin(), choices_.name.end(), c) != choices_.name.end(); };
    // With the same header only the ticks are brought up to date. Order and current row stay as
    // they are, and the item whose itemChanged is being handled is not deleted by a clear.
    if (!anew) {
        for (int i = 0; i < name_->count(); ++i)
            name_->item(i)->setCheckState(chosen(name_->item(i)->data(Qt::UserRole).toInt()) ? Qt::Checked : Qt::Unchecked);
        return;
    }
    for (QComboBox* list : {amount_, income_, outcome_}) {
        list->clear();
        // First in each list, so that selectData falls back to it; column c follows at index c +
        // 1.
        list->addItem(tr("(none)"), -1);
        for (int c = 0; c < int(header.fields.size()); ++c)
            list->addItem(columnTitle(header, c), c);
    }
    // The name's columns first, in their order, then the others.
    name_->clear();
    // With five columns and the name made of 3 and 1, the order is 3, 1, 0, 2, 4.
    std::vector<int> order = choices_.name;
    for (int c = 0; c < int(header.fields.size()); ++c) {
        if (!chosen(c))
            order.push_back(c);
    }
    for (const int c : order) {
        // Given the list as its parent, the item is added to it at once and belongs to it.
        auto* item = new QListWidgetItem(columnTitle(header, c), name_);
        item->setData(Qt::UserRole, c);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(chosen(c) ? Qt::Checked : Qt::Unchecked);
    }
    if (name_->count() > 0)
        name_->setCurrentRow(0);
    // The header the lists were filled from; showChoices compares it with the guess's to see
    // whether they must be filled anew.
    listed_ = header;
}

void CsvImportPanel::showChoices()
{
    // Setting the controls below sends the same signals as the user's edits. Without this the
    // handlers would read half-set controls back into choices_ and start over.
    showing_ = true;
    // MatchFixedString ignores case, so "utf-8" finds "UTF-8" and is not added a second time.
    if (encoding_->findData(choices_.encoding, Qt::UserRole, Qt::MatchFixedString) < 0)
        encoding_->addItem(choices_.encoding, choices_.encoding);
    encoding_->setCurrentIndex(encoding_->findData(choices_.encoding, Qt::UserRole, Qt::MatchFixedString));
    encoding_->setEnabled(!byMark_);
    encoding_->setToolTip(byMark_ ? tr("The file starts with a byte order mark, which says its encoding.") : QString());
    // A delimiter outside the four offered gets an entry of its own, shown in quotes, and it stays
    // in the list.
    if (delimiter_->findData(int(choices_.delimiter)) < 0)
        delimiter_->addItem(QStringLiteral("\"%1\"").arg(QChar(choices_.delimiter)), int(choices_.delimiter));
    selectData(delimiter_, int(choices_.delimiter));
    skip_->setValue(choices_.skip);
    selectData(decimal_, int(choices_.decimal));
    // Has to come before the columns are selected below, because a new header replaces the entries
    // they are looked up in.
    fillColumns(!listed_ || !sameHeader(*listed_, guess_.header));
    selectData(amountKind_, int(choices_.amountKind));
    selectData(amount_, choices_.amount);
    selectData(income_, choices_.income);
    selectData(outcome_, choices_.outcome);
    negate_->setChecked(choices_.negate);
    truncate_->setChecked(choices_.truncate);

    const bool exported = isLedgerExport(guess_);
    const bool apart = choices_.amountKind == CsvImportChoices::Amount::Apart;
    // An export's columns are fixed, so nothing about them can be picked. The format controls and
    // the cutting of names are not switched off with them.
    for (QWidget* w : std::initializer_list<QWidget*>{amountKind_, amountKindLabel_, nameLabel_, name_})
        w->setEnabled(!exported);
    // The signed amount and the separate columns exclude each other, so at most one of these two
    // groups is enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{amount_, amountLabel_, negate_})
        w->setEnabled(!exported && !apart);
    for (QWidget* w : std::initializer_list<QWidget*>{income_, incomeLabel_, outcome_, outcomeLabel_})
        w->setEnabled(!exported && apart);

    const csv::GuessCertainty& certain = guess_.certain;
    // A guess is marked only while it is uncertain and nobody has settled it: a value in chosen_,
    // or here a byte order mark, ends the doubt.
    markDoubt(encoding_, encodingLabel_, !certain.encoding && !chosen_.encoding && !byMark_);
    markDoubt(delimiter_, delimiterLabel_, !certain.delimiter && !chosen_.delimiter);
    markDoubt(skip_, skipLabel_, !certain.skip && !chosen_.skip);
    markDoubt(decimal_, decimalLabel_, !certain.decimal && !chosen_.decimal);
    // The columns have no entries in chosen_; one flag, columnsChosen_, settles the amount and the
    // name together.
    markDoubt(amountKind_, amountKindLabel_, !exported && !certain.amount && !columnsChosen_);
    markDoubt(name_, nameLabel_, !exported && !certain.name && !columnsChosen_);
    if (exported)
        legend_->setText(tr("The file is a ledger's own export: its columns are the ledger's fields."));
    else if (remembered_)
        legend_->setText(tr("Read as the last file with this header was."));
    else
        legend_->setText(tr("Guessed from the file; the guesses in bold are not certain: check them."));
    showing_ = false;
}

void CsvImportPanel::takeChoices()
{
    choices_.encoding = encoding_->currentData().toString();
    choices_.delimiter = char16_t(delimiter_->currentData().toInt());
    choices_.skip = skip_->value();
    choices_.decimal = csv::DecimalMark(decimal_->currentData().toInt());
    choices_.amountKind = CsvImportChoices::Amount(amountKind_->currentData().toInt());
    choices_.amount = amount_->currentData().toInt();
    choices_.negate = negate_->isChecked();
    choices_.income = income_->currentData().toInt();
    choices_.outcome = outcome_->currentData().toInt();
    choices_.truncate = truncate_->isChecked();
    choices_.name.clear();
    // The name's columns are taken in the order of the list, not of ticking: listed as 3, 1, 0, 2,
    // 4 with 0 and 3 ticked, they give 3, 0.
    for (int i = 0; i < name_->count(); ++i) {
        const QListWidgetItem* item = name_->item(i);
        if (item->checkState() == Qt::Checked)
            choices_.name.push_back(item->data(Qt::UserRole).toInt());
    }
}

void CsvImportPanel::guessAgain()
{
    // An encoding that does not read the file guesses nothing: the rest
    // stays, and the preview says what is wrong.
    if (chosen_.encoding && !byMark_ && !csv::readsAs(start_.bytes, *chosen_.encoding, start_.whole))
        return;
    // After the early return above, guess_ keeps the old encoding while choices_ has the new one.
    // optionsOf takes the encoding from choices_, which is how the preview comes to meet the
    // problem.
    csv::Guess again = csv::guessOptions(start_.bytes, start_.whole, QLocale(), chosen_);
    const bool sameColumns = sameHeader(again.header, guess_.header);
    const CsvImportChoices before = choices_;
    choices_ = choicesOf(again);
    // Columns are kept by their place, which means something only under the same header. The
    // format values still come from the new guess.
    if (sameColumns && columnsChosen_) {
        choices_.amountKind = before.amountKind;
        choices_.amount = before.amount;
        choices_.negate = before.negate;
        choices_.income = before.income;
        choices_.outcome = before.outcome;
        choices_.name = before.name;
        choices_.truncate = before.truncate;
    } else if (!sameColumns) {
        // The places chosen belong to a header that is gone, so the guessed columns stand and may
        // be marked as doubtful again.
        columnsChosen_ = false;
    }
    // Replaced last, because the old header is needed for the comparison above.
    guess_ = std::move(again);
}

void CsvImportPanel::formatChanged()
{
    if (showing_)
        return;
    // Kept so that just the value that differs goes into chosen_. When the user changes the comma
    // to a semicolon, only the delimiter is fixed and the decimal mark may still be guessed anew.
    // Values fixed by earlier changes stay in chosen_.
    const CsvImportChoices before = choices_;
    takeChoices();
    // What the user changed stands; the rest is guessed to fit it.
    if (choices_.encoding != before.encoding)
        chosen_.encoding = choices_.encoding;
    if (choices_.delimiter != before.delimiter)
        chosen_.delimiter = choices_.delimiter;
    if (choices_.skip != before.skip)
        chosen_.skip = choices_.skip;
    if (choices_.decimal != before.decimal)
        chosen_.decimal = choices_.decimal;
    guessAgain();
    showChoices();
    // Sent after the controls and choices_ agree again, so a preview made in answer uses the new
    // choices.
    emit changed();
}

void CsvImportPanel::columnsChanged()
{
    if (showing_)
        return;
    takeChoices();
    // One change settles all the columns: those the user left alone were on show and are kept as
    // well.
    columnsChosen_ = true;
    // Needed although the user set the control: another kind of amount enables other lists, and
    // the doubt marks on the columns go.
    showChoices();
    emit changed();
}

csv::ImportOptions CsvImportPanel::options() const
{
    return optionsOf(guess_, choices_);
}

csv::Preview CsvImportPanel::preview(csv::KnownEntries* known, std::size_t entries)
{
    const csv::ImportOptions o = options();
    csv::Preview shown;
    // When start_ holds the whole file it is not read again. Otherwise the preview reads from the
    // file itself, since a refused line or the last entry wanted may lie beyond the start.
    if (start_.whole) {
        csv::BytesSource source(start_.bytes);
        shown = csv::preview(source, o, entries, known);
    } else {
        FileBytes source(path_);
        shown = csv::preview(source, o, entries, known);
    }
    // Bytes not in the encoding: the fix names one that reads them.
    if (shown.stopped && shown.stopped->fix().kind == csv::Fix::Kind::Encoding && shown.stopped->fix().value.isEmpty()) {
        csv::EncodingGuess better = csv::guessEncoding(start_.bytes, start_.whole);
        // The general guess may name the very encoding that has just failed; then a code page is
        // guessed instead.
        if (better.encoding.compare(o.format.encoding, Qt::CaseInsensitive) == 0)
            better = csv::guessCodePage(start_.bytes, start_.whole);
        // If that gives nothing new either, the problem stays as it was. Otherwise it is made
        // again with the same line, reason and choice, and only the fix gains a value.
        if (better.encoding.compare(o.format.encoding, Qt::CaseInsensitive) != 0 && !better.encoding.isEmpty())
            shown.stopped = csv::LineError(shown.stopped->line(), shown.stopped->reason(),
                                           csv::Fix{csv::Fix::Kind::Encoding, better.encoding}, shown.stopped->choice());
    }
    return shown;
}

std::unique_ptr<csv::Source> CsvImportPanel::open() const
{
    // Each call opens the file anew from its first byte, even when start_ holds all of it, and the
    // caller owns the source. It raises a DataError if the file can no longer be opened.
    return std::make_unique<FileBytes>(path_);
}

QString CsvImportPanel::lineTitle() const
{
    return tr("Line");
}

void CsvImportPanel::imported()
{
    // Stores the choices as they stand now, under the header of the latest guess, for the
    // constructor's search to find with a later file.
    layouts_.remember(guess_.header, choices_);
}
