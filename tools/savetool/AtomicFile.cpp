/*
 * Writes a byte vector through a hidden temporary file beside the target. The bytes pass from
 * mkstemp through a write loop, fsync and close before rename puts them in place. Until that
 * rename succeeds, a failure unlinks the temporary and puts the errno text in error.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string Reason(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool AtomicFile::Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    // A bare file name has an empty parent path, so "." stands in. The temporary shares the
    // target's directory because rename cannot cross filesystems.
    const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        error = Reason("cannot create a temporary file in " + dir.string());
        return false;
    }
    auto fail = [&](const std::string& what) {
        // Built before close and unlink, which may overwrite errno.
        error = Reason(what);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    };
    // mkstemp makes the file private; a save is an ordinary file.
    if (::fchmod(fd, 0644) != 0) return fail("cannot set permissions of " + temp);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write " + temp);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) return fail("cannot flush " + temp);
    // Not routed through fail, which would close the descriptor a second time.
    if (::close(fd) != 0) {
        error = Reason("cannot close " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error = Reason("cannot rename " + temp + " to " + path.string());
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable; a failure here leaves a complete file either way.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}
