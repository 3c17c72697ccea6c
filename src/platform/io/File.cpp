#include "platform/io/File.h"

#include "platform/io/CrashPoint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void SetErr(std::string* err, const std::string& text) {
    if (err) *err = text;
}

std::string Reason(int e) { return std::strerror(e); }

bool Refused(const std::string& path, std::string* err) {
    if (!File::ChangesRefused()) return false;
    SetErr(err, "cannot change " + path + ": this copy of the game changes no files");
    return true;
}

// Folder part of path for the temp file and the folder sync ("." for a bare name).
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Reads the whole file into out, refusing more than limit bytes. The size from
// fstat is only a hint for the reservation: files can grow while we read, and
// some (proc files) claim a size of 0, so the cap is enforced while reading.
template <typename Buffer>
bool ReadAll(const std::string& path, Buffer& out, std::string* err, std::size_t limit) {
    // O_NONBLOCK: opening a FIFO (or a device) for reading would otherwise
    // wait for a writer before we ever get to look at what it is.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        SetErr(err, "cannot open " + path + ": " + Reason(errno));
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        SetErr(err, "cannot stat " + path + ": " + Reason(errno));
        ::close(fd);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        SetErr(err, path + " is not a regular file");
        ::close(fd);
        return false;
    }
    // A regular file: plain blocking reads from here on.
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > limit) {
        SetErr(err, path + " is too large (" + std::to_string(st.st_size) + " bytes, limit " +
                        std::to_string(limit) + ")");
        ::close(fd);
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetErr(err, "cannot read " + path + ": " + Reason(errno));
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > limit) {
            SetErr(err, path + " is too large (more than the limit of " + std::to_string(limit) + " bytes)");
            ::close(fd);
            return false;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    ::close(fd);
    return true;
}

bool WriteFully(std::FILE* f, const uint8_t* data, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        const std::size_t n = std::fwrite(data + done, 1, size - done, f);
        if (n == 0) return false;
        done += n;
    }
    return true;
}

}  // namespace

bool File::Exists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool File::IsFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool File::IsDirectory(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> File::ReadText(const std::string& path, std::string* err, std::size_t limit) {
    std::string out;
    if (!ReadAll(path, out, err, limit)) return std::nullopt;
    return out;
}

std::optional<std::vector<uint8_t>> File::ReadBytes(const std::string& path, std::string* err, std::size_t limit) {
    std::vector<uint8_t> out;
    if (!ReadAll(path, out, err, limit)) return std::nullopt;
    return out;
}

bool File::WriteAtomic(const std::string& path, std::string_view bytes, std::string* err) {
    return WriteAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                       err);
}

bool File::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* err) {
    if (Refused(path, err)) return false;
    if (path.empty() || path.back() == '/') {
        SetErr(err, "cannot write '" + path + "': not a file name");
        return false;
    }
    const std::string dir = DirectoryOf(path);
    // The temp file lives next to the target so the final rename never crosses
    // file systems (rename is only atomic within one).
    std::string tmp = path + ".tmp.XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0) {
        SetErr(err, "cannot create a temporary file beside " + path + ": " + Reason(errno));
        return false;
    }
    // mkstemp makes the file 0600; saves are ordinary user files.
    ::fchmod(fd, 0644);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        SetErr(err, "cannot open " + tmp + ": " + Reason(errno));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    bool ok = WriteFully(f, bytes.data(), bytes.size()) && std::fflush(f) == 0;
    int e = ok ? 0 : errno;
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        e = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        e = errno;
    }
    if (!ok) {
        SetErr(err, "cannot write " + tmp + ": " + Reason(e));
        ::unlink(tmp.c_str());
        return false;
    }
    CrashPoint::Reached();  // the new bytes are on disk beside the old file
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        SetErr(err, "cannot rename " + tmp + " to " + path + ": " + Reason(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Without this the rename itself may not survive a power loss.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    CrashPoint::Reached();  // the new file is in place
    return true;
}

long long File::Length(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

bool File::Rename(const std::string& from, const std::string& to, std::string* err) {
    if (Refused(from, err)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) {
        SetErr(err, "cannot rename " + from + " to " + to + ": " + Reason(errno));
        return false;
    }
    return true;
}

bool File::Remove(const std::string& path, std::string* err) {
    if (Refused(path, err)) return false;
    if (::unlink(path.c_str()) != 0) {
        SetErr(err, "cannot remove " + path + ": " + Reason(errno));
        return false;
    }
    return true;
}

bool File::MakeDirs(const std::string& path) {
    if (path.empty()) return false;
    if (Refused(path, nullptr)) return IsDirectory(path);
    // Walk the components, creating each; EEXIST is fine as long as it is a folder.
    std::string::size_type pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        if (part.empty() || part == "/") continue;
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(path);
}
