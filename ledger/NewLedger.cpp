#include "ledger/NewLedger.h"

#include "ledger/LedgerFields.h"
#include "platform/data/DataError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(NewLedger)
};

}  // namespace

namespace ledger {

NewLedger::NewLedger(const Location& where) : where_(where)
{
    if (where_.isServer())
        openTable();
    else
        openFile();
}

NewLedger::~NewLedger()
{
    if (!published_)
        discard();
}

void NewLedger::openFile()
{
    const QString& path = where_.file;
    name_ = shownPath(path);
    if (exists(where_))
        throw DataError(Text::tr("\"%1\" already exists; it was left as it is.").arg(name_));
    const QFileInfo target(path);
    if (!target.dir().exists())
        throw DataError(Text::tr("Cannot create \"%1\": there is no folder \"%2\".")
                            .arg(name_, QDir::toNativeSeparators(target.absolutePath())));
    temporary_ = target.absoluteFilePath() + QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    try {
        // Filled without keeping its balance; publish() decides.
        create(Location::inFile(temporary_), /*keepBalance=*/false);
        file_ = std::make_unique<LedgerFile>(Location::inFile(temporary_));
        transaction_.emplace(file_->engine());
        keeping_.emplace(*file_, /*keepAfterwards=*/true);
    } catch (const DataError& e) {
        discard();
        // The temporary name means nothing to the user: name the file asked for.
        QString message = e.message();
        message.replace(shownPath(temporary_), name_);
        throw DataError(message);
    }
}

void NewLedger::openTable()
{
    file_.reset(new LedgerFile(where_, kToolBusyTimeout, LedgerFile::Unbound{}));
    Engine& engine = file_->engine();
    name_ = engine.name();
    // The table is made inside the transaction: it goes again when the
    // ledger is not completed.
    transaction_.emplace(engine);
    const bool made = !engine.findTable(kTableName);
    if (made)
        engine.createTables(createTableSql(true));
    file_->bind();
    engine.lockTable(file_->table());
    engine.requireEmpty(file_->table());
    // A table made elsewhere is made to keep its balance only when it did.
    keeping_.emplace(*file_, /*keepAfterwards=*/made);
}

void NewLedger::discard()
{
    keeping_.reset();
    transaction_.reset();
    file_.reset();
    if (!temporary_.isEmpty()) {
        QFile::remove(temporary_);
        QFile::remove(temporary_ + QStringLiteral("-journal"));
    }
}

void NewLedger::publish()
{
    // Entries stored with IDs of their own: later ones are numbered past them.
    file_->engine().continueNumbering(file_->table());
    wrongBalances_ = keeping_->resume();
    keepsBalance_ = keeping_->keeps();
    keeping_.reset();
    transaction_->commit();
    transaction_.reset();
    file_.reset();
    if (!where_.isServer()) {
        // QFile::rename never replaces an existing file.
        QFile file(temporary_);
        if (!file.rename(where_.file)) {
            const QString why = QFileInfo::exists(where_.file)
                ? Text::tr("a file of that name appeared meanwhile and was left as it is")
                : file.errorString();
            throw DataError(Text::tr("Cannot create \"%1\": %2. Nothing was written.").arg(name_, why));
        }
    }
    published_ = true;
}

}  // namespace ledger
