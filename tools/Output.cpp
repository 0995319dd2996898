/*
 * Carries a command's output and turns its outcome into an exit status. say(), finished() and
 * failed() share two variables: once changeMade() has set the first, say() stores its failure in
 * the second where it would have thrown, and finished() reads it at the end. Output looks at
 * neither, so its flush() throws before and after the change alike.
 */
#include "tools/Output.h"

#include "platform/data/DataError.h"
#include "tools/Command.h"

#include <QCoreApplication>

#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Output)
};

// Whether the command's change is made, and what failed of its report since.
bool made = false;
std::optional<QString> reportFailure;

}  // namespace

namespace tool {

Output::Output(int fd, QString name) : fd_(fd), name_(std::move(name))
{
    // The extra 4096 bytes let an append run a little past kChunk without the buffer being
    // reallocated.
    buffer_.reserve(kChunk + 4096);
}

void Output::flush()
{
    const char* p = buffer_.data();
    std::size_t left = buffer_.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 sets no errno, so EIO stands in. The buffer is emptied before the throw,
        // so a later flush() cannot repeat bytes already written.
        if (n <= 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
            buffer_.clear();
            throw DataError(Text::tr("Writing to %1 failed: %2.").arg(name_, why));
        }
        // write() may take only part of the bytes; the loop goes on with the rest.
        p += n;
        left -= std::size_t(n);
    }
    buffer_.clear();
}

void say(const QString& text)
{
    if (reportFailure)
        return;
    const QByteArray utf8 = text.toUtf8();
    const std::size_t written = std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stdout);
    // Flushing at once brings up here an error that stdio would otherwise meet only at exit.
    if (std::fflush(stdout) == 0 && written == std::size_t(utf8.size()))
        return;
    const QString why = Text::tr("Writing to the standard output failed: %1.").arg(QString::fromLocal8Bit(std::strerror(errno)));
    if (!made)
        throw DataError(why);
    reportFailure = why;
}

void complain(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stderr);
}

void changeMade()
{
    made = true;
    std::signal(SIGPIPE, SIG_IGN);
}

int finished(const QString& where, int status)
{
    if (!reportFailure)
        return status;
    return failed(where, *reportFailure);
}

int failed(const QString& where, const QString& message)
{
    if (!made) {
        complain(QStringLiteral("%1: %2\n").arg(where, endedInTheLanguage(message)));
        return kFailure;
    }
    complain(Text::tr("%1: done, but its report failed: %2\n").arg(where, endedInTheLanguage(message)));
    return kDoneUnreported;
}

}  // namespace tool
