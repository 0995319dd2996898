#include "platform/data/Connection.h"

#include <QFileInfo>

#include "platform/data/DataError.h"
#include "platform/data/postgres/PostgresEngine.h"
#include "platform/data/sqlite/SqliteEngine.h"

Connection::Connection(QObject* owner) : QObject(owner) {}

Connection::~Connection()
{
    close();
}

QString Connection::connectionValue(const QString& key) const
{
    const QString& s = connectionString_;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype eq = s.indexOf(u'=', i);
        const qsizetype semicolon = s.indexOf(u';', i);
        if (eq < 0)
            break;
        if (semicolon >= 0 && semicolon < eq) {  // a part without "=": skipped
            i = semicolon + 1;
            continue;
        }
        const QString name = s.mid(i, eq - i).trimmed();
        qsizetype v = eq + 1;
        while (v < s.size() && s[v].isSpace())
            ++v;
        QString value;
        if (v < s.size() && s[v] == u'"') {
            // "..." with "" for a quote inside.
            for (++v; v < s.size(); ++v) {
                if (s[v] == u'"') {
                    if (v + 1 < s.size() && s[v + 1] == u'"') {
                        value += u'"';
                        ++v;
                        continue;
                    }
                    ++v;
                    break;
                }
                value += s[v];
            }
            const qsizetype end = s.indexOf(u';', v);
            i = end < 0 ? s.size() : end + 1;
        } else {
            const qsizetype end = s.indexOf(u';', v);
            value = s.mid(v, end < 0 ? -1 : end - v).trimmed();
            i = end < 0 ? s.size() : end + 1;
        }
        if (name.compare(key, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString Connection::quoteValue(const QString& value)
{
    if (!value.contains(u';') && !value.contains(u'"') && value.trimmed() == value)
        return value;
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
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
    const bool server = provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0;
    if (!provider.isEmpty() && !server && provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        throw DataError(tr("The database provider \"%1\" is not available.").arg(provider));
    const QString source = connectionValue(QStringLiteral("Data Source"));
    if (source.isEmpty())
        throw DataError(tr("The connection names no database (\"Data Source\" is missing)."));
    if (server) {
        // The server knows its users; libpq finds the password, if one is
        // needed, where the user keeps it, so no login is asked for here either.
        PostgresEngine::Timeouts timeouts;
        timeouts.lock = lockTimeout_;
        engine_ = PostgresEngine::open(source, timeouts);
        return;
    }
    // No login is asked for: a database file has no users of its own. Other
    // programs may read and write the file meanwhile; SQLite's locking keeps
    // each write whole.
    try {
        engine_ = SqliteEngine::open(source, lockTimeout_);
    } catch (const ForeignFormatError& e) {
        if (foreignFormatAdvice_.isEmpty())
            throw;
        throw ForeignFormatError(e.message() + u' ' + foreignFormatAdvice_, e.kind());
    } catch (const DataError& e) {
        if (missingFileAdvice_.isEmpty() || QFileInfo::exists(source))
            throw;
        throw DataError(e.message() + u' ' + missingFileAdvice_);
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
        throw DataError(tr("%1: the connection is not open.").arg(objectName()));
    return *engine_;
}
