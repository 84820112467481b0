// The settings file: sections of NAME=VALUE lines, read whole and written in place.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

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

// An INI ("profile") file read and written one key at a time, as the Windows profile functions
// do: section and key names match without regard to case; a write replaces the key's value in
// place, adds a missing key at the end of its section and a missing section at the end of the
// file, and leaves every other line (comments, foreign sections) exactly as it was. The file is
// opened for each read or write; nothing holds it open.
class ProfileFile {
public:
    static constexpr std::size_t kMaxStringLength = 1023;

    explicit ProfileFile(std::string path) : path_(std::move(path)) {}
    const std::string& Path() const { return path_; }

    // The raw value, or nothing when the section or key is missing.
    std::optional<std::string> Read(const std::string& section, const std::string& key) const;
    // At most 1023 characters.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& fallback) const;
    // Decimal, or hexadecimal after "0x"/"0X"; any other text gives the fallback.
    std::int32_t ReadInteger(const std::string& section, const std::string& key,
                             std::int32_t fallback) const;
    bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;

    // Throws ProfileWriteError when the file cannot be written.
    void WriteString(const std::string& section, const std::string& key, const std::string& value);
    void WriteInteger(const std::string& section, const std::string& key, std::int32_t value);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    static std::optional<std::int32_t> ParseInteger(const std::string& text);

private:
    std::string path_;
};

}  // namespace dodeko
