// The settings file: sections of NAME=VALUE lines, read once into memory and written once,
// whole and atomically, keeping every byte of the lines it does not change.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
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
    // A line of the file's text, by where it starts and where its text ends (before its end).
    struct Span {
        std::size_t Start = 0, End = 0;
    };
    struct Section {
        std::size_t InsertAt = 0;  // just after its last line that is not blank, and its end
        std::map<std::string, Span> Keys;  // by lower-case name, in its first occurrence
    };
    void Load();
    void Index();

    std::string path_;
    std::optional<std::string> readFault_;
    // The file as it was read, with only its sections and keys indexed: a file of millions of
    // blank lines costs its bytes, no more.
    std::string text_;
    std::string newEnd_ = "\n";  // the end of the lines written anew: the file's own
    std::unordered_map<std::string, Section> sections_;  // by lower-case name
    std::unordered_map<std::string, Span> firstKey_;     // "section\nkey": where it stands first
    // What a save changes: key lines replaced in place, keys added after a section's last
    // line, new sections at the end.
    std::map<std::size_t, std::pair<std::size_t, std::string>> replaced_;  // start -> end, entry
    std::map<std::size_t, std::vector<std::string>> added_;                // at -> entries
    std::vector<std::pair<std::string, std::vector<std::string>>> addedSections_;
    // Values written, by "section\nkey" in lower case: they read before the file's own.
    std::unordered_map<std::string, std::string> written_;
    bool changed_ = false;
};

}  // namespace dodeko
