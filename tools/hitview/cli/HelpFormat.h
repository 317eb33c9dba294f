// The help of hitview as CLI11 writes it, but with --help-all laid out so that help2man can
// make the manual page from it: each subcommand a paragraph with its usage, then its
// arguments and options as one list.
#pragma once

#include <CLI/CLI.hpp>

class HelpFormat : public CLI::Formatter {
  public:
    std::string make_expanded(const CLI::App* sub) const override;
};
