#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tool {

// Bytes written to a file descriptor through a buffer of a megabyte: the
// standard output, or a file being made. Any failed write raises a DataError
// naming where it went ("Writing to the standard output failed: No space
// left on device."). Nothing is written by the destructor: what is still in
// the buffer when the work fails is dropped. Meant for what the command is
// for (an export, a report inside a transaction): a failed write fails it.
class Output {
public:
    // `name`: "the standard output", or a file's name as messages show it.
    Output(int fd, QString name);
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    // The buffer, to append to directly; call written() after.
    std::string& buffer() { return buffer_; }
    // Writes the buffer out once it holds enough.
    void written()
    {
        if (buffer_.size() >= kChunk)
            flush();
    }
    void append(std::string_view bytes)
    {
        buffer_.append(bytes);
        written();
    }
    void flush();

private:
    static constexpr std::size_t kChunk = 1 << 20;
    int fd_;
    QString name_;
    std::string buffer_;
};

// What a command says, in UTF-8: messages to stdout, errors to stderr.
//
// The exit status tells whether the command did what it was asked to: 0 done,
// 1 failed, 2 wrong usage; 1 and 2 leave everything as it was. A command that
// changes something (a ledger, a file it makes) calls changeMade() the moment
// the change is made (committed, or the file in its place); from then on
// what goes wrong, its report on the standard output above all, cannot undo
// it: the run then ends with status 3 (kDoneUnreported), and the standard
// error says that it was done and what failed. Before changeMade() a report
// that cannot be written fails the command, as a report that went nowhere
// is a failure there: what a command that changes nothing says is its work.

// Writes to stdout. Raises a DataError when that fails, unless the change is
// made: then the failure is kept for the end, and nothing more is written.
void say(const QString& text);
// Writes to stderr; a failure there has nowhere to be told.
void complain(const QString& text);

// The command's change is made. A closed pipe no longer kills the tool
// (SIGPIPE is ignored): it has to live to say its status.
void changeMade();

// The exit status of a command `where` ("ledgerdb restore") whose run
// returned `status`; says on stderr when its report failed after the change.
int finished(const QString& where, int status);
// The exit status of a command whose run raised `message`, which it says.
int failed(const QString& where, const QString& message);

}  // namespace tool
