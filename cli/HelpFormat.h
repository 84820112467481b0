// The help as a terminal of 80 columns shows it: each option's text wrapped beside its name.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace dodeko::cli {

class HelpFormat : public CLI::Formatter {
public:
    static constexpr std::size_t kWidth = 80;

    std::string make_option(const CLI::Option* option, bool positional) const override;
    // The value's type and its default; which options go together the text and the refusals
    // say.
    std::string make_option_opts(const CLI::Option* option) const override;
    std::string make_description(const CLI::App* app) const override;
    std::string make_footer(const CLI::App* app) const override;
};

// `text` in lines of at most `width` columns, each after `indent` blanks but the first, which
// follows `first` (padded to `indent`, or on a line of its own when longer).
std::string Wrapped(const std::string& first, const std::string& text, std::size_t indent,
                    std::size_t width);

}  // namespace dodeko::cli
