// Wrapping the help at 80 columns.
#include "cli/HelpFormat.h"

#include <sstream>

namespace dodeko::cli {

// Produces the help text by overriding CLI11's formatter hooks, which pass their text through one
// greedy word wrapper. The wrapper carries the current column from `first` into the loop, so an
// option's name and its description share a line when the name is shorter than the indent.
// Splitting on whitespace turns line breaks and runs of blanks in the text into single blanks.
std::string Wrapped(const std::string& first, const std::string& text, std::size_t indent,
                    std::size_t width) {
    std::string out = first;
    std::size_t column = first.size();
    // Equality counts as too long, since a name filling the indent exactly would touch the text.
    if (column >= indent && !text.empty()) {
        out += '\n';
        column = 0;
    }
    std::istringstream words(text);
    bool lineStarted = false;
    for (std::string word; words >> word;) {
        // The 1 is the joining blank: at column 75 a word of 4 ends at 80 and fits, one of 5
        // wraps. A word wider than the line still goes out whole, because an unstarted line never
        // breaks.
        if (lineStarted && column + 1 + word.size() > width) {
            out += '\n';
            column = 0;
            lineStarted = false;
        }
        if (!lineStarted) {
            out.append(indent > column ? indent - column : 0, ' ');
            column = std::max(column, indent);
        } else {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStarted = true;
    }
    return out + '\n';
}

std::string HelpFormat::make_option(const CLI::Option* option, bool positional) const {
    const std::string name = "  " + make_option_name(option, positional) + make_option_opts(option);
    return Wrapped(name, make_option_desc(option), get_column_width(), kWidth);
}

std::string HelpFormat::make_option_opts(const CLI::Option* option) const {
    if (option->get_type_size() == 0) return {};  // a flag
    std::string opts = " " + option->get_type_name();
    if (!option->get_default_str().empty()) opts += "=" + option->get_default_str();
    if (option->get_expected_max() > 1) opts += " ...";
    return opts;
}

std::string HelpFormat::make_description(const CLI::App* app) const {
    return Wrapped("", app->get_description(), 0, kWidth);
}

std::string HelpFormat::make_footer(const CLI::App* app) const {
    const std::string footer = app->get_footer();
    // Wrapped gives a newline even for empty text, so an empty footer is answered here.
    return footer.empty() ? std::string() : "\n" + Wrapped("", footer, 0, kWidth);
}

}  // namespace dodeko::cli
