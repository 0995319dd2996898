/*
 * Puts an import error into the dialog's words. text() takes the error's reason, with the line and
 * column added by reason(), and puts the instruction from fix() on a second line when there is
 * one. The control names come from small functions, so that a message and whatever else uses them
 * keep the same translated label.
 */
#include "app/ImportProblems.h"

#include "app/CsvImportChoices.h"
#include "ledger/LedgerFields.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ImportProblems)
};

// A column as the choices give it: "column 8 (Betrag (EUR))".
QString columnText(const QString& given, const csv::Record& header)
{
    // A negative place means that the header has no such column; what was given is then quoted as
    // it stands.
    const int at = columnOf(header, given);
    if (at < 0)
        return QStringLiteral("\"%1\"").arg(given);
    const QString name = header.fields[std::size_t(at)].text.trimmed();
    // Places count from 0 here and from 1 for the user, so place 7 is shown as column 8, by its
    // number alone when its name is blank.
    if (name.isEmpty())
        return Text::tr("column %1").arg(at + 1);
    // Both values go into one call of arg: the name comes from the file, and a "%1" in it would be
    // filled in by a second call.
    return Text::tr("column %1 (%2)").arg(QString::number(at + 1), name);
}

}  // namespace

namespace importproblems {

QString encodingControl()
{
    return Text::tr("Encoding");
}

QString delimiterControl()
{
    return Text::tr("Delimiter");
}

QString decimalControl()
{
    return Text::tr("Decimal separator");
}

QString amountControl()
{
    return Text::tr("Amount");
}

QString nameControl()
{
    return Text::tr("Name");
}

QString truncateControl()
{
    // The number comes from the ledger's own constant, so the label follows it.
    return Text::tr("Cut longer names to %1 characters").arg(ledger::kTextSize);
}

QString decimalMarkName(csv::DecimalMark mark)
{
    return mark == csv::DecimalMark::Comma ? Text::tr("comma") : Text::tr("point");
}

QString fix(const csv::Fix& fix)
{
    using Kind = csv::Fix::Kind;
    switch (fix.kind) {
        // Both give an empty string, which text() takes as no second line.
        case Kind::None:
        case Kind::SkipIncomplete:  // such lines are listed and left out
            break;
        case Kind::Encoding:
            if (!fix.value.isEmpty())
                return Text::tr("Choose its encoding under \"%1\": %2 reads this file.").arg(encodingControl(), fix.value);
            return Text::tr("Choose its encoding under \"%1\".").arg(encodingControl());
        case Kind::Decimal:
            // A value other than "comma" is worded as the point.
            return Text::tr("Choose %1 under \"%2\".")
                .arg(decimalMarkName(fix.value == QLatin1String("comma") ? csv::DecimalMark::Comma : csv::DecimalMark::Point),
                     decimalControl());
        case Kind::Delimiter:
            return Text::tr("Choose what separates its fields under \"%1\".").arg(delimiterControl());
        case Kind::Truncate:
            return Text::tr("Tick \"%1\".").arg(truncateControl());
        case Kind::ColumnNumber:
            return Text::tr("Choose the column meant among those of that name.");
        case Kind::FieldColumn:
            return Text::tr(
                "The dialog cannot tell them apart: rename one of them in the file, or import it with "
                "\"ledgerdb import-csv --columns\".");
        case Kind::AmountColumns:
            return Text::tr("Choose the column of the amount under \"%1\".").arg(amountControl());
        case Kind::Options:
            return Text::tr("Choose the columns of the amount and the name.");
    }
    return QString();
}

QString reason(const csv::ContentError& problem, const csv::Record& header)
{
    // Only a LineError carries a line and a choice. For other errors the cast gives null and the
    // reason is returned unchanged.
    const auto* line = dynamic_cast<const csv::LineError*>(&problem);
    QString text = problem.reason();
    if (line) {
        const csv::Choice& choice = line->choice();
        switch (choice.kind) {
            case csv::Choice::Kind::None:
                break;
            case csv::Choice::Kind::Field:
                text = Text::tr("%1 of %2: %3").arg(columnText(choice.given, header), ledger::fieldName(choice.field), text);
                break;
            case csv::Choice::Kind::Amount:
                text = Text::tr("%1 of \"%2\": %3").arg(columnText(choice.given, header), amountControl(), text);
                break;
            case csv::Choice::Kind::Name:
                text = Text::tr("%1 of \"%2\": %3").arg(columnText(choice.given, header), nameControl(), text);
                break;
        }
        text = Text::tr("Line %1: %2").arg(QString::number(line->line()), text);
    }
    return text;
}

QString text(const csv::ContentError& problem, const csv::Record& header)
{
    const QString how = fix(problem.fix());
    const QString why = reason(problem, header);
    return how.isEmpty() ? why : why + u'\n' + how;
}

}  // namespace importproblems
