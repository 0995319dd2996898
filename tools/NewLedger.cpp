/*
 * Builds a ledger beside its target under a temporary name and renames it when the caller is done.
 * The constructor creates and opens it, the caller fills it through file(), and publish() closes
 * and renames it. After publish() there is no open ledger, so file() must not be called again.
 */
#include "tools/NewLedger.h"

#include "ledger/LedgerSchema.h"
#include "platform/data/DataError.h"
#include "tools/Command.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tool {

NewLedger::NewLedger(const QString& path) : path_(path)
{
    // exists() follows links and is false for a link whose target is gone; isSymLink() catches
    // that one.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        throw DataError(QStringLiteral("\"%1\" already exists; it was left as it is.").arg(shown(path)));
    const QFileInfo target(path);
    if (!target.dir().exists())
        throw DataError(QStringLiteral("Cannot create \"%1\": there is no folder \"%2\".")
                            .arg(shown(path), QDir::toNativeSeparators(target.absolutePath())));
    temporary_ = target.absoluteFilePath() + QStringLiteral(".part-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    try {
        ledger::create(temporary_);
        file_ = std::make_unique<ledger::LedgerFile>(temporary_);
    } catch (const DataError& e) {
        // A constructor that throws gets no destructor call, so the temporary file has to be
        // removed here.
        discard();
        // The temporary name means nothing to the user: name the file asked for.
        QString message = e.message();
        message.replace(shown(temporary_), shown(path_));
        throw DataError(message);
    }
}

NewLedger::~NewLedger()
{
    if (!published_)
        discard();
}

void NewLedger::discard()
{
    file_.reset();
    QFile::remove(temporary_);
    QFile::remove(temporary_ + QStringLiteral("-journal"));
}

void NewLedger::publish()
{
    file_.reset();
    // QFile::rename never replaces an existing file.
    QFile file(temporary_);
    // On failure published_ stays false, so the destructor still removes the temporary file.
    if (!file.rename(path_)) {
        const QString why = QFileInfo::exists(path_) ? QStringLiteral("a file of that name appeared meanwhile and was left as it is")
                                                      : file.errorString();
        throw DataError(QStringLiteral("Cannot create \"%1\": %2. Nothing was written.").arg(shown(path_), why));
    }
    published_ = true;
}

}  // namespace tool
