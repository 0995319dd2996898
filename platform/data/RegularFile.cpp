/*
 * Asks the file system what a path leads to and gives the refusal in translated words, by the kind
 * of thing found there.
 */
#include "platform/data/RegularFile.h"

#include <QCoreApplication>
#include <QFile>

#include <sys/stat.h>

namespace {

// The context of this file's texts in the translations.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(RegularFile)
};

}  // namespace

QString whyNotRegularFile(const QString& path)
{
    struct stat st;
    // A stat() that fails for another reason than a missing file, such as a folder closed to the
    // user, gives the empty answer too.
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return Text::tr("it is a folder, not a file");
    if (S_ISFIFO(st.st_mode))
        return Text::tr("it is a named pipe (FIFO), not a file");
    if (S_ISSOCK(st.st_mode))
        return Text::tr("it is a socket, not a file");
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return Text::tr("it is a device, not a file");
    return Text::tr("it is not a regular file");
}
