/*
 * Reads a connection string and opens the engine it describes. open() and the function made by
 * engineFactory() both end in the static openEngine(), which gets its settings as arguments and
 * touches no member, so it can run on another thread. The connection owns one engine at most;
 * close() announces the end before destroying it.
 */
#include "platform/data/Connection.h"

#include <QFileInfo>

#include "platform/data/DataError.h"
#include "platform/data/EngineFactory.h"

#include <QDir>

Connection::Connection(QObject* owner) : QObject(owner) {}

// Closing here, while the object is still a Connection, lets listeners hear aboutToClose before
// QObject reports destroyed.
Connection::~Connection()
{
    close();
}

QString Connection::connectionValue(const QString& key) const
{
    return valueOf(connectionString_, key);
}

// Walks the string one part at a time and returns the first part whose name matches; a key not
// found gives an empty string, as an empty value does. In "Provider=PostgreSQL;Data
// Source=service=ledger" the first part ends at 19, the next begins at 20, and only its first "="
// splits it, leaving "service=ledger" whole.
QString Connection::valueOf(const QString& s, const QString& key)
{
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
            // Text between the closing quote and the next ";" is dropped. A quote never closed
            // runs to the end of the string, which ends the walk.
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

// Blanks at either end also call for quotes, since valueOf() trims an unquoted value. For example,
// a;"b" is written as "a;""b""" and read back unchanged.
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

// Does nothing when already open, so a connection string or timeout set meanwhile counts only from
// the next opening. If openEngine() throws, engine_ stays null and the connection closed.
void Connection::open()
{
    if (engine_)
        return;
    engine_ = openEngine(connectionString_, lockTimeout_, foreignFormatAdvice_, missingFileAdvice_, QDir::currentPath());
}

std::function<std::unique_ptr<Engine>()> Connection::engineFactory() const
{
    // The working directory as it is now: the other thread may open its
    // engine after it changed.
    return [connectionString = connectionString_, lockTimeout = lockTimeout_, advice = foreignFormatAdvice_, missing = missingFileAdvice_,
            folder = QDir::currentPath()] { return openEngine(connectionString, lockTimeout, advice, missing, folder); };
}

std::unique_ptr<Engine> Connection::openEngine(const QString& connectionString, std::chrono::milliseconds lockTimeout,
                                               const QString& foreignFormatAdvice, const QString& missingFileAdvice, const QString& folder)
{
    const QString provider = valueOf(connectionString, QStringLiteral("Provider"));
    const bool server = provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0;
    if (!provider.isEmpty() && !server && provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) != 0)
        throw DataError(tr("The database provider \"%1\" is not available.").arg(provider));
    const QString source = valueOf(connectionString, QStringLiteral("Data Source"));
    if (source.isEmpty())
        throw DataError(tr("The connection names no database (\"Data Source\" is missing)."));
    const EngineSettings settings{lockTimeout};
    if (server) {
        // The server knows its users; libpq finds the password, if one is
        // needed, where the user keeps it, so no login is asked for here either.
        return ::openEngine(DatabaseLocation::atServer(source), settings);
    }
    // No login is asked for: a database file has no users of its own. Other
    // programs may read and write the file meanwhile; SQLite's locking keeps
    // each write whole.
    try {
        // filePath() returns an absolute source as it is and puts `folder` before a relative one.
        return ::openEngine(DatabaseLocation::inFile(QDir(folder).filePath(source)), settings);
    } catch (const ForeignFormatError& e) {
        if (foreignFormatAdvice.isEmpty())
            throw;
        throw ForeignFormatError(e.message() + u' ' + foreignFormatAdvice, e.kind());
    } catch (const DataError& e) {
        // The file is looked for only after opening has failed; if it exists, the cause is another
        // one and the error goes on unchanged.
        if (missingFileAdvice.isEmpty() || QFileInfo::exists(QDir(folder).filePath(source)))
            throw;
        throw DataError(e.message() + u' ' + missingFileAdvice);
    }
}

void Connection::close()
{
    if (!engine_)
        return;
    // Sent while the engine still exists, so that data sets can stop their reads and let go of it
    // first.
    emit aboutToClose();
    engine_.reset();
}

Engine& Connection::engine()
{
    if (!engine_)
        throw DataError(tr("%1: the connection is not open.").arg(objectName()));
    return *engine_;
}
