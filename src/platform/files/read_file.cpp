/*
 * Turns a path into the file's bytes or an error that begins with the path. The file is opened
 * first and then checked through its descriptor, so type, size and contents all belong to the same
 * opened file. The measured size only sets the first buffer; the read loop decides the real
 * length.
 */
#include "platform/files/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace bb {

Result<std::string> ReadRegularFile(const std::string& path, std::size_t maxBytes, bool* missing) {
    if (missing)
        *missing = false;
    // Non-blocking, so that a pipe in the file's place is refused rather than waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT && missing)
            *missing = true;
        return Error{path + ": cannot be read (" + std::strerror(errno) + ")"};
    }
    // Closes the descriptor on every return below, after the error text has been built from errno.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Error{path + ": cannot be read (" + std::strerror(errno) + ")"};
    if (S_ISDIR(info.st_mode))
        return Error{path + ": is a folder, not a file"};
    if (!S_ISREG(info.st_mode))
        return Error{path + ": is not a plain file (a pipe, a socket or a device)"};
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes)
        return Error{path + ": " + std::to_string(info.st_size) + " bytes, more than the " +
                     std::to_string(maxBytes) + " it may have"};
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    // Reads to the end, in case the file grew since it was measured (never past the limit).
    for (;;) {
        // A full buffer does not prove the end, so it grows until read returns 0. With a 100-byte
        // file and a limit of 100, the buffer becomes 4196 and the next read finds the end.
        if (got == bytes.size()) {
            if (bytes.size() > maxBytes)
                return Error{path + ": more than the " + std::to_string(maxBytes) +
                             " bytes it may have"};
            bytes.resize(bytes.size() + 4096);
        }
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return Error{path + ": cannot be read (" + std::strerror(errno) + ")"};
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    // Catches growth that ended inside the extra 4096 bytes, which the check in the loop does not
    // see.
    if (bytes.size() > maxBytes)
        return Error{path + ": more than the " + std::to_string(maxBytes) + " bytes it may have"};
    return bytes;
}

}  // namespace bb
