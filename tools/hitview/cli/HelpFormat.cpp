// CLI11's own expansion heads each part with "Positionals:" and "Options:", which help2man
// takes for paragraphs of text; a single list it turns into a list of options.
#include "HelpFormat.h"

#include <sstream>

std::string HelpFormat::make_expanded(const CLI::App* sub) const {
    std::ostringstream out;
    std::string usage = make_usage(sub, sub->get_parent()->get_name() + " " + sub->get_name());
    const std::string label = "Usage: ";
    if (usage.compare(0, label.size(), label) == 0) {
        usage.erase(0, label.size());
    }
    while (!usage.empty() && usage.back() == '\n') {
        usage.pop_back();
    }
    out << "\n" << usage << ": " << sub->get_description() << "\n";
    for (bool positional : {true, false}) {
        for (const CLI::Option* option : sub->get_options()) {
            bool help = option == sub->get_help_ptr() || option == sub->get_help_all_ptr();
            if (!help && option->nonpositional() != positional) {
                out << make_option(option, positional);
            }
        }
    }
    return out.str();
}
