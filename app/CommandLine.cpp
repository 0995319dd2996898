#include "app/CommandLine.h"

#include "platform/data/DataError.h"
#include "platform/data/postgres/PostgresEngine.h"

ledger::Location locationFromArguments(const QStringList& arguments)
{
    ledger::Location where;
    const QString option = QStringLiteral("--database");
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        QString value;
        if (a == option) {
            if (i + 1 >= arguments.size())
                throw DataError(QStringLiteral("--database needs the server's connection string or service, "
                                               "for example --database \"service=ledger\"."));
            value = arguments[++i];
        } else if (a.startsWith(option + u'=')) {
            value = a.mid(option.size() + 1);
        } else {
            // Not repeated when it might hold a password.
            const QString shown = a.contains(QLatin1String("password"), Qt::CaseInsensitive)
                ? QStringLiteral("number %1").arg(i)
                : QStringLiteral("\"%1\"").arg(a);
            throw DataError(QStringLiteral("Unknown command-line argument %1. The program takes only "
                                           "--database followed by a server's connection string or service.")
                                .arg(shown));
        }
        if (value.trimmed().isEmpty())
            throw DataError(QStringLiteral("--database needs the server's connection string or service, "
                                           "for example --database \"service=ledger\"."));
        PostgresEngine::checkConnectionString(value);
        where = ledger::Location::onServer(value);
    }
    return where;
}
