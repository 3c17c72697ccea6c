#pragma once
// Small file helpers over POSIX. Nothing here throws: failures come back as
// false / nullopt / -1, with a readable reason in *err when err is given.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class File {
public:
    // Reads refuse anything bigger than this unless the caller asks for more,
    // so a bogus or hostile file can never make us allocate without bound.
    static constexpr std::size_t kDefaultReadLimit = 64u * 1024u * 1024u;

    // True if anything (file, folder, ...) exists at path.
    static bool Exists(const std::string& path);
    static bool IsFile(const std::string& path);
    static bool IsDirectory(const std::string& path);

    // Whole-file reads. nullopt on a missing/unreadable file, on something that
    // is not a regular file, or on a file larger than limit bytes.
    static std::optional<std::string> ReadText(const std::string& path, std::string* err = nullptr,
                                               std::size_t limit = kDefaultReadLimit);
    static std::optional<std::vector<uint8_t>> ReadBytes(const std::string& path, std::string* err = nullptr,
                                                         std::size_t limit = kDefaultReadLimit);

    // Replaces path with bytes so that a crash or power loss leaves either the
    // old or the new file: temp file in the same folder, flushed and synced,
    // renamed over the target, then the folder synced. The folder must exist.
    static bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* err = nullptr);
    static bool WriteAtomic(const std::string& path, std::string_view bytes, std::string* err = nullptr);

    // Size in bytes of a regular file, -1 if missing or not a regular file.
    static long long Length(const std::string& path);
    // rename(2): replaces an existing target file.
    static bool Rename(const std::string& from, const std::string& to, std::string* err = nullptr);
    // unlink(2): removes a file (not a folder).
    static bool Remove(const std::string& path, std::string* err = nullptr);
    // Creates path and every missing parent. True if path is a folder afterwards.
    static bool MakeDirs(const std::string& path);

    // For a forked copy of the game: from now on this process changes no file
    // (writes, renames and new folders fail with a reason), so a copy that
    // plays a run to its end leaves the saves as the original keeps them.
    static void RefuseChanges() { refuseChanges_ = true; }
    static bool ChangesRefused() { return refuseChanges_; }

private:
    static inline bool refuseChanges_ = false;
};
