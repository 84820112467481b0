// The settings file: sections of NAME=VALUE lines, read once into memory and written once,
// whole and atomically, keeping every byte of the lines it does not change.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace dodeko {

// A refused write of the settings file.
class ProfileWriteError : public std::runtime_error {
public:
    explicit ProfileWriteError(const std::string& path)
        : std::runtime_error("Unable to write to " + path), path_(path) {}
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// An INI ("profile") file with the Windows profile functions' rules: section and key names
// match without regard to case; a write replaces the key's value in place, adds a missing key
// at the end of its section and a missing section at the end of the file, and leaves every
// other line (comments, foreign sections, their line ends) exactly as it was.
//
// The file is read once, when the object is made, and nothing holds it open. Only a regular
// file is read, and at most kMostBytes of it: a FIFO, a device or a link to one would block or
// never end. A file that exists but cannot be read so is never written either: writing it
// would lose the user's lines.
class ProfileFile {
public:
    static constexpr std::size_t kMaxStringLength = 1023;
    static constexpr std::size_t kMostBytes = std::size_t{64} << 20;

    explicit ProfileFile(std::string path);
    const std::string& Path() const { return path_; }
    // Why an existing file was not read (and will not be written), or nothing.
    const std::optional<std::string>& ReadFault() const { return readFault_; }

    // The raw value, or nothing when the section or key is missing.
    std::optional<std::string> Read(const std::string& section, const std::string& key) const;
    // At most 1023 characters.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // Decimal, or hexadecimal after "0x"/"0X"; any other text gives the fallback.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t fallback) const;
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

    // In memory, until Save.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // Whether anything was written since the file was read or last saved.
    bool Changed() const { return changed_; }
    // The file written once: beside it, then renamed over it, so that a failure part way (a
    // full disk, a crash) leaves the old file whole. Nothing is written when nothing changed.
    // Throws ProfileWriteError when the file cannot be written, or was not read.
    void Save();

    static std::optional<std::int32_t> ParseInteger(const std::string& text);

private:
    struct Line {
        std::string Text;  // without its end
        std::string End;   // "\n", "\r\n", or "" for a last line without one
    };
    struct Section {
        std::size_t Header = 0;                   // the line that opens it (its first occurrence)
        std::size_t LastKey = 0;                  // where a new key goes after
        std::map<std::string, std::size_t> Keys;  // by lower-case name, in the first occurrence
    };
    void Load();
    void Parse(const std::string& text);
    void Index();

    std::string path_;
    std::optional<std::string> readFault_;
    std::vector<Line> lines_;
    std::string newEnd_ = "\n";  // the end of the lines written anew: the file's own
    // Sections by lower-case name; each key's value, where it stands first in the file.
    std::unordered_map<std::string, Section> sections_;
    std::unordered_map<std::string, std::size_t> firstKey_;  // "section\nkey" -> its line
    // Keys added to a section that has them not, after its last key, and new sections.
    std::map<std::size_t, std::vector<std::string>> addedAfter_;
    std::vector<std::pair<std::string, std::vector<std::string>>> addedSections_;
    // Values written, by "section\nkey" in lower case: they read before the file's own.
    std::unordered_map<std::string, std::string> written_;
    bool changed_ = false;
};

}  // namespace dodeko
