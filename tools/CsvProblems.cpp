/*
 * Words a problem found in a CSV file as one line for the command line, building it from the
 * inside out: the reason, the column option in front of it, the option that would read the file
 * behind it, and the line number in front of all. Which pieces appear depends on whether the error
 * is a `LineError` and on the kind of its fix. Line numbers for reports are folded into runs
 * separately. Nothing here keeps state or reads the file.
 */
#include "tools/CsvProblems.h"

#include "ledger/LedgerFields.h"

#include <QCoreApplication>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(CsvProblems)
};

// `reason` followed by the option that would read the file.
QString withFix(const QString& reason, const csv::Fix& fix)
{
    using Kind = csv::Fix::Kind;
    // Texts that go on after a semicolon or colon continue the reason's sentence, while those for
    // Decimal and Truncate start a new one, so they count on a reason that ends in a full stop.
    // SkipIncomplete meets both sorts and looks at the last character.
    switch (fix.kind) {
        case Kind::None:
            break;
        case Kind::Encoding:
            if (!fix.value.isEmpty())
                return Text::tr("%1; say its encoding with --encoding (--encoding %2 reads this file)").arg(reason, fix.value);
            return Text::tr("%1; say its encoding with --encoding").arg(reason);
        case Kind::Decimal:
            return Text::tr("%1 --decimal %2 reads it.").arg(reason, fix.value);
        case Kind::Delimiter:
            return Text::tr("%1; say which separates its fields with --delimiter").arg(reason);
        case Kind::Truncate:
            return Text::tr("%1 --truncate cuts such texts to %2.").arg(reason, fix.value);
        case Kind::SkipIncomplete:
            if (reason.endsWith(u'.'))
                return Text::tr("%1 --skip-incomplete leaves out such lines.").arg(reason);
            return Text::tr("%1; --skip-incomplete leaves out such lines").arg(reason);
        case Kind::ColumnNumber:
            return Text::tr("%1; name the one meant by its number").arg(reason);
        case Kind::FieldColumn:
            return Text::tr("%1; say which column it is with --columns").arg(reason);
        case Kind::AmountColumns:
            return Text::tr("%1: name a signed one with --amount COLUMN, or Income and Outcome with --columns").arg(reason);
        case Kind::Options:
            return Text::tr("%1; for a bank's file, --guess shows the options that read it").arg(reason);
    }
    return reason;
}

}  // namespace

namespace tool {

QString choiceText(const csv::Choice& choice)
{
    switch (choice.kind) {
        case csv::Choice::Kind::None:
            break;
        case csv::Choice::Kind::Field:
            return QStringLiteral("--columns %1=%2").arg(ledger::fieldName(choice.field), choice.given);
        case csv::Choice::Kind::Amount:
            return QStringLiteral("--amount %1").arg(choice.given);
        case csv::Choice::Kind::Name:
            return QStringLiteral("--name %1").arg(choice.given);
    }
    return QString();
}

QString lineList(const std::vector<std::int64_t>& lines)
{
    constexpr int kRuns = 20;
    QStringList runs;
    for (std::size_t i = 0; i < lines.size();) {
        std::size_t last = i;
        // For 3, 7, 8, 9, 12 the second pass starts at index 1, moves `last` to 3 and gives "7-9".
        // The lines must be ascending for neighbours to join.
        while (last + 1 < lines.size() && lines[last + 1] == lines[last] + 1)
            ++last;
        // Tested before a run is added, so exactly 20 runs end without the ellipsis and only a
        // 21st brings it.
        if (runs.size() == kRuns) {
            runs << QStringLiteral("\u2026");
            break;
        }
        runs << (last == i ? QString::number(lines[i])
                           : QStringLiteral("%1-%2").arg(QString::number(lines[i]), QString::number(lines[last])));
        i = last + 1;
    }
    return runs.join(QStringLiteral(", "));
}

QString problemText(const csv::ContentError& problem)
{
    return problemText(problem, problem.fix());
}

QString problemText(const csv::ContentError& problem, const csv::Fix& fix)
{
    // Null for a problem that belongs to no single line; such a text gets neither an option in
    // front nor a line number.
    const auto* line = dynamic_cast<const csv::LineError*>(&problem);
    QString text = problem.reason();
    if (line && line->choice().kind != csv::Choice::Kind::None)
        text = Text::tr("%1: %2").arg(choiceText(line->choice()), text);
    text = withFix(text, fix);
    if (line)
        text = Text::tr("line %1: %2").arg(QString::number(line->line()), text);
    return text;
}

}  // namespace tool
