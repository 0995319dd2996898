#pragma once

#include "platform/data/Engine.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

// The connection to a database, described by a connection string of
// "Key=Value" pairs separated by ";"; a value holding ";" is written in double
// quotes, with inner quotes doubled. "Provider" names the engine: "SQLite"
// (the default), where "Data Source" names the database file, relative to the
// working directory unless it has a folder of its own; or "PostgreSQL", where
// "Data Source" is the server's libpq connection string or service
// ("Provider=PostgreSQL;Data Source=service=ledger").
class Connection : public QObject {
    Q_OBJECT
public:
    explicit Connection(QObject* owner = nullptr);
    ~Connection() override;

    QString connectionString() const { return connectionString_; }
    void setConnectionString(const QString& text) { connectionString_ = text; }
    // The value of one key of the connection string, keys compared without case.
    QString connectionValue(const QString& key) const;
    // `value` as written in a connection string: quoted when it needs to be.
    static QString quoteValue(const QString& value);

    // How long a change waits for another program's lock before it fails.
    std::chrono::milliseconds lockTimeout() const { return lockTimeout_; }
    void setLockTimeout(std::chrono::milliseconds timeout) { lockTimeout_ = timeout; }

    // Added to the message when the database turns out to be of a kind the
    // engine cannot open (see ForeignFormatError), to tell what to do with it.
    QString foreignFormatAdvice() const { return foreignFormatAdvice_; }
    void setForeignFormatAdvice(const QString& advice) { foreignFormatAdvice_ = advice; }
    // Added to the message when the database file is not there, to tell how
    // to make one.
    QString missingFileAdvice() const { return missingFileAdvice_; }
    void setMissingFileAdvice(const QString& advice) { missingFileAdvice_ = advice; }

    // Whether the connection opens when its owner has finished loading.
    void setConnectedAtLoad(bool connected) { connectedAtLoad_ = connected; }
    // Called by the owner when loading is done; raises a DataError when the
    // connection should open and can't.
    void loaded();

    bool isConnected() const { return engine_ != nullptr; }
    void open();
    void close();
    Engine& engine();
    // Opens another engine on the same database with the same settings each
    // time it is called, on any thread: for work on a thread of its own (an
    // engine is used on one thread at a time).
    std::function<std::unique_ptr<Engine>()> engineFactory() const;

signals:
    void aboutToClose();

private:
    static QString valueOf(const QString& connectionString, const QString& key);
    // A file named without a folder is looked for in `folder`.
    static std::unique_ptr<Engine> openEngine(const QString& connectionString, std::chrono::milliseconds lockTimeout,
                                              const QString& foreignFormatAdvice, const QString& missingFileAdvice, const QString& folder);

    QString connectionString_;
    std::chrono::milliseconds lockTimeout_ = kDefaultLockTimeout;
    QString foreignFormatAdvice_;
    QString missingFileAdvice_;
    bool connectedAtLoad_ = false;
    std::unique_ptr<Engine> engine_;
};
