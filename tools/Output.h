#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tool {

// Bytes written to a file descriptor through a buffer of a megabyte: the
// standard output, or a file being made. Any failed write raises a DataError
// naming where it went ("Writing to the standard output failed: No space
// left on device."). Nothing is written by the destructor: what is still in
// the buffer when the work fails is dropped.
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

}  // namespace tool
