// The settings file read once and written once, keeping the lines it does not know.
#include "settings/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

std::string Lower(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string KeyName(const std::string& section, const std::string& key) {
    return Lower(section) + '\n' + Lower(key);
}

}  // namespace

ProfileFile::ProfileFile(std::string path) : path_(std::move(path)) {
    Load();
    Index();
}

void ProfileFile::Load() {
    // Non-blocking, so that a FIFO in its place cannot hold the program before it looks.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno != ENOENT) readFault_ = std::strerror(errno);
        return;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        readFault_ = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        readFault_ = "not a regular file";
    } else if (static_cast<std::uint64_t>(st.st_size) > kMostBytes) {
        readFault_ = "larger than a settings file can be";
    } else {
        text_.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        for (ssize_t n = 1; n > 0 && got < text_.size(); got += static_cast<std::size_t>(n))
            if ((n = ::read(fd, text_.data() + got, text_.size() - got)) < 0) {
                readFault_ = std::strerror(errno);
                n = 0;
            }
        text_.resize(got);
    }
    ::close(fd);
    if (readFault_) text_.clear();
}

// Where each key stands first, and each section's first occurrence with its keys and the place
// a new key goes: after its last line that is not blank.
void ProfileFile::Index() {
    sections_.clear();
    firstKey_.clear();
    newEnd_ = text_.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    std::string current;
    Section* first = nullptr;  // the section being read, when it is a first occurrence
    bool inSection = false;
    for (std::size_t start = 0; start < text_.size();) {
        std::size_t nl = text_.find('\n', start);
        const bool lastWithoutEnd = nl == std::string::npos;
        if (lastWithoutEnd) nl = text_.size();
        Span span{start, nl};
        if (span.End > span.Start && text_[span.End - 1] == '\r') --span.End;
        const std::size_t next = lastWithoutEnd ? nl : nl + 1;
        // Blank lines are most of a padded file: they are told apart without a copy.
        const bool blank = std::all_of(text_.begin() + static_cast<std::ptrdiff_t>(span.Start),
                                       text_.begin() + static_cast<std::ptrdiff_t>(span.End),
                                       [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        if (!blank) {
            const std::string line = text_.substr(span.Start, span.End - span.Start);
            if (const std::optional<std::string> s = SectionOf(line)) {
                current = Lower(*s);
                inSection = true;
                const auto [at, added] = sections_.try_emplace(current, Section{next, {}});
                first = added ? &at->second : nullptr;
            } else if (inSection) {
                if (first) first->InsertAt = next;
                if (const std::optional<std::string> k = KeyOf(line)) {
                    firstKey_.try_emplace(current + '\n' + Lower(*k), span);
                    if (first) first->Keys.try_emplace(Lower(*k), span);
                }
            }
        }
        start = next;
    }
}

std::optional<std::string> ProfileFile::Read(const std::string& section,
                                             const std::string& key) const {
    const std::string name = KeyName(section, key);
    if (const auto w = written_.find(name); w != written_.end()) return ValueOf(w->second);
    if (const auto at = firstKey_.find(name); at != firstKey_.end())
        return ValueOf(text_.substr(at->second.Start, at->second.End - at->second.Start));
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
    const std::string entry = key + "=" + Stored(value);
    const std::string lowerKey = Lower(key);
    written_[KeyName(section, key)] = entry;
    changed_ = true;
    // 1. In place, in the section's first occurrence, under the file's own spelling of it.
    const auto s = sections_.find(Lower(section));
    if (s != sections_.end()) {
        if (const auto k = s->second.Keys.find(lowerKey); k != s->second.Keys.end()) {
            replaced_[k->second.Start] = {k->second.End, entry};
            return;
        }
    }
    // 2. Added before: its value changes.
    auto replace = [&](std::vector<std::string>& entries) {
        for (std::string& e : entries)
            if (const auto k = KeyOf(e); k && Lower(*k) == lowerKey) return e = entry, true;
        return false;
    };
    // 3. At the end of its section, or in a section of its own at the end of the file.
    if (s != sections_.end()) {
        std::vector<std::string>& after = added_[s->second.InsertAt];
        if (!replace(after)) after.push_back(entry);
        return;
    }
    for (auto& [name, entries] : addedSections_)
        if (SameName(name, section)) {
            if (!replace(entries)) entries.push_back(entry);
            return;
        }
    addedSections_.push_back({section, {entry}});
}

void ProfileFile::Save() {
    if (!changed_) return;
    if (readFault_) throw ProfileWriteError(path_);
    // The file's own bytes, with the replaced lines and the added ones in their places.
    std::string text;
    text.reserve(text_.size() + 4096);
    const bool endless = !text_.empty() && text_.back() != '\n';
    std::size_t copied = 0;
    auto copyTo = [&](std::size_t at) {
        text.append(text_, copied, at - copied);
        copied = at;
    };
    auto replacement = replaced_.begin();
    auto addition = added_.begin();
    while (replacement != replaced_.end() || addition != added_.end()) {
        if (addition == added_.end() ||
            (replacement != replaced_.end() && replacement->first < addition->first)) {
            copyTo(replacement->first);
            text += replacement->second.second;
            copied = replacement->second.first;
            ++replacement;
        } else {
            copyTo(addition->first);
            if (addition->first == text_.size() && endless) text += newEnd_;
            for (const std::string& e : addition->second) text.append(e).append(newEnd_);
            ++addition;
        }
    }
    copyTo(text_.size());
    if (!addedSections_.empty() && !text.empty() && text.back() != '\n') text += newEnd_;
    for (const auto& [name, entries] : addedSections_) {
        text.append("[" + name + "]").append(newEnd_);
        for (const std::string& e : entries) text.append(e).append(newEnd_);
    }
    if (!ReplaceFile(path_, text)) throw ProfileWriteError(path_);
    // What is in memory is the file now.
    text_ = std::move(text);
    Index();
    replaced_.clear();
    added_.clear();
    addedSections_.clear();
    written_.clear();
    changed_ = false;
}

void ProfileFile::WriteInteger(const std::string& section, const std::string& key,
                               std::int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void ProfileFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

}  // namespace dodeko
