#include "tools/ChangeText.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <limits>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(ChangeText)
};

}  // namespace

namespace tool {

namespace {

constexpr int kTracked[] = {ledger::kTypeName, ledger::kIncome, ledger::kOutcome, ledger::kActName};

// The fields an entry holds, each with its value: what was added or deleted.
QString held(const ledger::EntryValues& values)
{
    QStringList parts;
    for (int f : kTracked) {
        if (!values[std::size_t(f)].null)
            parts << ledger::fieldName(f) + u' ' + fieldText(f, values[std::size_t(f)]);
    }
    return parts.isEmpty() ? Text::tr("no values") : parts.join(QStringLiteral(", "));
}

}  // namespace

QString fieldText(int field, const Value& value)
{
    if (value.null)
        return Text::tr("empty");
    if (field == ledger::kIncome || field == ledger::kOutcome || field == ledger::kBalance)
        return ledger::amountText(value);
    return u'"' + value.text + u'"';
}

QString describeChange(const ledger::Change& c)
{
    switch (c.kind) {
        case ledger::Change::Kind::Insert:
            return Text::tr("entry %1 added: %2").arg(QString::number(c.id), held(c.after));
        case ledger::Change::Kind::Delete:
            return Text::tr("entry %1 deleted: %2").arg(QString::number(c.id), held(c.before));
        case ledger::Change::Kind::Update:
            break;
    }
    QStringList parts;
    for (int f : kTracked) {
        const Value& before = c.before[std::size_t(f)];
        const Value& after = c.after[std::size_t(f)];
        if (before != after)
            parts << QStringLiteral("%1 %2 -> %3").arg(ledger::fieldName(f), fieldText(f, before), fieldText(f, after));
    }
    return Text::tr("entry %1 changed: %2").arg(QString::number(c.id), parts.join(QStringLiteral(", ")));
}

QString changeTime(const ledger::Change& change)
{
    // The local clock's offset from UTC changes only at whole minutes, and
    // the changes of one statement share their minute: it is asked once for
    // each (asking the C library looks at the time zone's file each time).
    static qint64 minute = std::numeric_limits<qint64>::min();
    static int offset = 0;
    const qint64 at = change.at.toSecsSinceEpoch();
    if (at / 60 != minute) {
        minute = at / 60;
        offset = change.at.toLocalTime().offsetFromUtc();
    }
    const QDateTime local = change.at.addSecs(offset);
    const QDate d = local.date();
    const QTime t = local.time();
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
    return QString::fromLatin1(text);
}

}  // namespace tool
