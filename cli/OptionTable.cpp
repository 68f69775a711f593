#include "cli/OptionTable.h"

#include "core/Translation.h"

namespace sondrel {

namespace {

struct TMatch {
    const TOption* Option = nullptr;
    std::string_view Given;  // the name as spelled
    bool Joined = false;     // the value is in the same argument
    std::string Value;
};

// The option that arg names, alone or with its value joined: "--name=value" for a long name,
// "-xvalue" for a short one; an option without a value matches only its name alone.
TMatch Find(const std::string& arg, const std::vector<TOption>& options) {
    for (const TOption& option : options) {
        for (const std::string_view name : {option.Long, option.Short}) {
            if (name.empty()) continue;
            if (arg == name) return {&option, name, false, {}};
            if (!option.TakesValue || arg.compare(0, name.size(), name) != 0) continue;
            const bool isLong = name.size() > 2;
            if (!isLong) return {&option, name, true, arg.substr(name.size())};
            if (arg[name.size()] == '=') return {&option, name, true, arg.substr(name.size() + 1)};
        }
    }
    return {};
}

}  // namespace

int ReadCommandLine(const std::vector<std::string>& args, const std::vector<TOption>& options,
                    const TCommandLine& line) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.Operand(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        TMatch match = Find(arg, options);
        if (!match.Option) return line.Usage(Fill(Tr("unknown option '{option}'"), {{"option", arg}}));
        if (match.Option->TakesValue && !match.Joined) {
            if (i + 1 == args.size()) {
                const char* missing = match.Option->NoValue;
                return line.Usage(missing ? std::string(Tr(missing))
                                          : Fill(Tr("option {option} needs a value"), {{"option", match.Given}}));
            }
            match.Value = args[++i];
        }
        const int status = match.Option->Set(match.Value);
        if (status != kReadOn) return status;
    }
    return kReadOn;
}

}  // namespace sondrel
