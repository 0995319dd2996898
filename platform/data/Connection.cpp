#include "platform/data/Connection.h"

#include "platform/data/DataError.h"
#include "platform/data/SqliteEngine.h"

Connection::Connection(QObject* owner) : QObject(owner) {}

Connection::~Connection()
{
    close();
}

QString Connection::connectionValue(const QString& key) const
{
    const auto pairs = connectionString_.split(u';', Qt::SkipEmptyParts);
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq > 0 && pair.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0)
            return pair.mid(eq + 1).trimmed();
    }
    return {};
}

void Connection::loaded()
{
    if (connectedAtLoad_)
        open();
}

void Connection::open()
{
    if (engine_)
        return;
    const QString provider = connectionValue(QStringLiteral("Provider"));
    if (!provider.isEmpty() && provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        throw DataError(QStringLiteral("The database provider \"%1\" is not available.").arg(provider));
    const QString source = connectionValue(QStringLiteral("Data Source"));
    if (source.isEmpty())
        throw DataError(QStringLiteral("The connection names no database (\"Data Source\" is missing)."));
    // No login is asked for: a database file has no users of its own. Other
    // programs may read and write the file meanwhile; SQLite's locking keeps
    // each write whole.
    try {
        engine_ = SqliteEngine::open(source);
    } catch (const ForeignFormatError& e) {
        if (foreignFormatAdvice_.isEmpty())
            throw;
        throw ForeignFormatError(e.message() + u' ' + foreignFormatAdvice_, e.kind());
    }
}

void Connection::close()
{
    if (!engine_)
        return;
    emit aboutToClose();
    engine_.reset();
}

Engine& Connection::engine()
{
    if (!engine_)
        throw DataError(QStringLiteral("%1: the connection is not open.").arg(objectName()));
    return *engine_;
}
