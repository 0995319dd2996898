#include "tools/Output.h"

#include "platform/data/DataError.h"

#include <QCoreApplication>

#include <unistd.h>
#include <cerrno>
#include <cstring>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(Output)
};

}  // namespace

namespace tool {

Output::Output(int fd, QString name) : fd_(fd), name_(std::move(name))
{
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
        if (n <= 0) {
            const QString why = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
            buffer_.clear();
            throw DataError(Text::tr("Writing to %1 failed: %2.").arg(name_, why));
        }
        p += n;
        left -= std::size_t(n);
    }
    buffer_.clear();
}

}  // namespace tool
