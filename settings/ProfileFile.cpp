// Reading and writing the settings file, keeping the lines it does not know.
#include "settings/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/files/PosixIo.h"

namespace dodeko {
namespace {

std::string Trim(const std::string& s) {
    // The two ends close in on each other and stop when they meet, so a line of blanks gives an
    // empty text. A carriage return is dropped at the end only.
    std::size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\r')) --b;
    return s.substr(a, b - a);
}

bool SameName(const std::string& a, const std::string& b) {
    // The lengths are compared first because std::equal with three iterators would read past the
    // end of a shorter b. The parameters are unsigned char because tolower is undefined for
    // negative values.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The section a line opens, if it is a section line.
std::optional<std::string> SectionOf(const std::string& line) {
    const std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[') return std::nullopt;
    // Text after the bracket is ignored, so "[ View ] x" opens the section "View". A line without
    // a closing bracket opens none.
    const std::size_t close = t.find(']');
    if (close == std::string::npos) return std::nullopt;
    return Trim(t.substr(1, close - 1));
}

// The key of a "key=value" line; comments (";") have none.
std::optional<std::string> KeyOf(const std::string& line) {
    const std::string t = Trim(line);
    if (t.empty() || t[0] == ';') return std::nullopt;
    // A line without "=" has no key, so the readers pass over it and WriteString keeps it as it
    // stands.
    const std::size_t eq = t.find('=');
    if (eq == std::string::npos) return std::nullopt;
    return Trim(t.substr(0, eq));
}

bool Quoted(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"';
}

// Values are trimmed, as the platform's profile reader does; one pair of surrounding double
// quotes is dropped, which is how a value keeps its leading or trailing blanks.
std::string ValueOf(const std::string& line) {
    // Cuts at the first "=", so a value may contain more of them: from a="b=c" comes b=c. The
    // callers have already found a key, so the line has an "=".
    std::string v = Trim(line.substr(line.find('=') + 1));
    if (Quoted(v)) v = v.substr(1, v.size() - 2);
    return v;
}

// A value as it is written: one line, and quoted where reading would otherwise change it.
std::string Stored(const std::string& value) {
    // Cut at the first line break, because the rest would become lines of its own and could be
    // read as keys or sections.
    std::string v = value.substr(0, value.find_first_of("\r\n"));
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    // Quotes are added also to a value that has them already. "a" is written as ""a"", and since
    // ValueOf drops just one pair, it is read back as "a" with its own quotes.
    if (!v.empty() && (blank(v.front()) || blank(v.back()) || Quoted(v))) v = '"' + v + '"';
    return v;
}

// Writes the whole text beside the file and renames it over the file, so that a failure part
// way (a full disk, a crash) leaves the old file whole. The file keeps its permissions.
bool ReplaceFile(const std::string& path, const std::string& text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path);
    // Renaming over a link would replace the link itself with a plain file, so the file it leads
    // to is worked on. A link that leads nowhere fails here.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::canonical(target, ec);  // write where it points
        if (ec) return false;
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    // Renaming needs write permission only for the directory, so a read-only file would be
    // replaced without this test.
    if (exists && (!S_ISREG(old.st_mode) || ::access(target.c_str(), W_OK) != 0)) return false;

    static std::atomic<unsigned> serial{0};
    // In the same directory, because a rename cannot cross file systems. The process number and
    // the counter keep writers in other processes and threads apart, and O_EXCL below refuses a
    // name that is already there.
    const std::string temp = target.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(serial.fetch_add(1));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    // The mode given to open is reduced by the umask, so an old file's permissions are set
    // explicitly. A new file keeps what open gave it.
    bool ok = !exists || ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && WriteAll(fd, text.data(), text.size()) == 0;
    // The data must reach the disk before the name changes, or a crash after the rename could
    // leave an empty or partial file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that the descriptor is closed also when an earlier step failed.
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// A file taken apart so that WriteString can change one line and put the rest back, with its kind
// of line end and with or without an end on the last line.
struct Lines {
    std::vector<std::string> lines;  // without their ends
    std::string end = "\n";
    bool finalEnd = true;
};

Lines Load(const std::string& path) {
    Lines f;
    std::ifstream in(path, std::ios::binary);
    // A file that is not there reads as one without lines: reads then give their fallback, and a
    // write begins a new file.
    if (!in) return f;
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    // One such pair anywhere decides for the whole file, so mixed ends become uniform at the next
    // write.
    if (text.find("\r\n") != std::string::npos) f.end = "\r\n";
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        const bool last = nl == std::string::npos;
        // The last line has no end of its own. From "a=1", a line end and "b=2" come two lines,
        // and finalEnd is false.
        if (last) nl = text.size();
        std::string line = text.substr(pos, nl - pos);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        f.lines.push_back(line);
        f.finalEnd = !last;
        pos = nl + 1;
    }
    return f;
}

}  // namespace

std::optional<std::string> ProfileFile::Read(const std::string& section,
                                             const std::string& key) const {
    const Lines f = Load(path_);
    bool inSection = false;
    for (const std::string& line : f.lines) {
        if (auto s = SectionOf(line)) {
            // Set anew at each section line, so a section that appears twice is searched in both
            // places. The first matching key wins.
            inSection = SameName(*s, section);
            continue;
        }
        if (!inSection) continue;
        if (auto k = KeyOf(line); k && SameName(*k, key)) return ValueOf(line);
    }
    return std::nullopt;
}

std::string ProfileFile::ReadString(const std::string& section, const std::string& key,
                                    const std::string& fallback) const {
    const auto v = Read(section, key);
    // A longer value is cut to kMaxStringLength bytes; the fallback is returned uncut.
    return v ? v->substr(0, kMaxStringLength) : fallback;
}

std::optional<std::int32_t> ProfileFile::ParseInteger(const std::string& raw) {
    const std::string t = Trim(raw);
    std::size_t i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    int base = 10;
    if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A lone sign or a bare "0x" has no digits and is no number.
    if (i == t.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < t.size(); ++i) {
        const int c = std::tolower(static_cast<unsigned char>(t[i]));
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return std::nullopt;
        value = value * base + digit;
        // Tested after every digit, so the 64-bit value cannot overflow however long the text is.
        if (value > 0xFFFFFFFFLL) return std::nullopt;
    }
    // 0xFFFFFFFF is 4294967295 and becomes -1. In decimal the same number stays too large and is
    // refused below.
    if (base == 16 && value > 0x7FFFFFFF) value -= 0x100000000LL;  // a 32-bit pattern
    // Negated in 64 bits before the range test, so -2147483648 is accepted although 2147483648 is
    // not.
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t ProfileFile::ReadInteger(const std::string& section, const std::string& key,
                                      std::int32_t fallback) const {
    const auto v = Read(section, key);
    if (!v) return fallback;
    return ParseInteger(*v).value_or(fallback);
}

bool ProfileFile::ReadBool(const std::string& section, const std::string& key,
                           bool fallback) const {
    // Any number but 0 is true. A word such as "true" is no number, so it gives the fallback.
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

void ProfileFile::WriteString(const std::string& section, const std::string& key,
                              const std::string& value) {
    Lines f = Load(path_);
    const std::string entry = key + "=" + Stored(value);

    // 1. Find the section, the key in it, and the section's last key line.
    std::optional<std::size_t> sectionLine, keyLine, lastInSection;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        if (auto s = SectionOf(f.lines[i])) {
            // Only the first section of this name is searched. If the key stands only in a later
            // one, the entry is added to the first, which Read comes to earlier, so the new value
            // is the one found.
            if (sectionLine && !keyLine) break;  // past our section
            if (!sectionLine && SameName(*s, section)) {
                sectionLine = i;
                lastInSection = i;
            }
            continue;
        }
        if (!sectionLine || keyLine) continue;
        // Comments count and blank lines do not, so a new entry goes below the section's text and
        // above the blank lines before the next section.
        if (!Trim(f.lines[i]).empty()) lastInSection = i;
        if (auto k = KeyOf(f.lines[i]); k && SameName(*k, key)) keyLine = i;
    }

    // 2. Replace in place, add to the section, or add the section at the end.
    if (keyLine) {
        // Replaces the whole line, so the key takes the caller's spelling and blanks around the
        // "=" are gone.
        f.lines[*keyLine] = entry;
    } else if (sectionLine) {
        f.lines.insert(f.lines.begin() + static_cast<std::ptrdiff_t>(*lastInSection + 1), entry);
    } else {
        f.lines.push_back("[" + section + "]");
        f.lines.push_back(entry);
        f.finalEnd = true;
    }

    std::string text;
    for (std::size_t i = 0; i < f.lines.size(); ++i) {
        text += f.lines[i];
        // Each line but the last always gets an end, so an old last line without one cannot run
        // into lines added after it.
        if (i + 1 < f.lines.size() || f.finalEnd) text += f.end;
    }
    // Callers learn of a failure only through this exception; the old file is still in place then.
    if (!ReplaceFile(path_, text)) throw ProfileWriteError(path_);
}

void ProfileFile::WriteInteger(const std::string& section, const std::string& key,
                               std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace dodeko
