/*
 * Drives ReadCommandLine with a five-option table whose setters, operand callback and usage
 * callback all append to one log. Each case can then check both the returned status and the exact
 * order of the calls. A setter that returns kReadOn lets reading go on. As the cases show,
 * "--stop" returning 0 ends the run with 0, and the usage callback's 2 becomes the status.
 */
#include <gtest/gtest.h>

#include "cli/OptionTable.h"

namespace sondrel::test {
namespace {

struct TRead {
    int Status;
    // Entries are joined by single spaces, so an empty log means nothing was called.
    std::string Log;  // what the setters, the operands and the usage were handed, in order
};

TRead Read(const std::vector<std::string>& args) {
    std::string log;
    // Appends one entry and returns kReadOn, so a setter built on it never stops the run.
    const auto note = [&log](const std::string& what) {
        log += (log.empty() ? "" : " ") + what;
        return kReadOn;
    };
    const auto set = [&note](const char* name) {
        // Builds a setter that logs "name=value". An option without a value is handed an empty
        // one, which logs as "flag=".
        return [&note, name](const std::string& value) { return note(name + ("=" + value)); };
    };
    // Columns, as the cases show: long name, short name, whether a value follows, a missing-value
    // message or nullptr for the default one, and the setter.
    const std::vector<TOption> table = {
        {"--flag", "-f", false, nullptr, set("flag")},
        {"--list", "", true, nullptr, set("list")},
        {"", "-j", true, nullptr, set("j")},
        {"--name", "", true, "--name needs a NAME", set("name")},
        {"--stop", "", false, nullptr, [&](const std::string&) { return note("stop"), 0; }},
    };
    // The operand callback only logs. The usage callback logs the reason and returns 2, which
    // ReadCommandLine returns as the status.
    const int status = ReadCommandLine(args, table,
                                       {[&](const std::string& file) { note("file:" + file); },
                                        [&](const std::string& why) { return note("usage:" + why), 2; }});
    return {status, log};
}

TEST(OptionTable, ReadsBothFormsAndSaysWhatIsWrong) {
    struct {
        std::vector<std::string> args;
        int status;
        const char* log;
    } const cases[] = {
        {{"--list", "a.txt", "-f", "b.wav"}, kReadOn, "list=a.txt flag= file:b.wav"},
        {{"--list=a.txt"}, kReadOn, "list=a.txt"},
        {{"--list="}, kReadOn, "list="},
        {{"--list=x=y"}, kReadOn, "list=x=y"},
        {{"--list", "--flag"}, kReadOn, "list=--flag"},  // the next argument, whatever it looks like
        {{"--list", "--"}, kReadOn, "list=--"},
        {{"-j", "4"}, kReadOn, "j=4"},
        {{"-j4"}, kReadOn, "j=4"},
        {{"-j=4"}, kReadOn, "j==4"},  // a short option's value joins it without '='
        {{"--list"}, 2, "usage:option --list needs a value"},
        {{"-f", "-j"}, 2, "flag= usage:option -j needs a value"},
        {{"--name"}, 2, "usage:--name needs a NAME"},
        {{"--nope", "a.wav"}, 2, "usage:unknown option '--nope'"},
        {{"--flag=yes"}, 2, "usage:unknown option '--flag=yes'"},  // no value for an option without one
        {{"--listing"}, 2, "usage:unknown option '--listing'"},
        {{"-fx"}, 2, "usage:unknown option '-fx'"},
        {{"-J"}, 2, "usage:unknown option '-J'"},
        {{"--", "--flag", "-j", "--"}, kReadOn, "file:--flag file:-j file:--"},
        {{"-", "a.wav", "--flag"}, kReadOn, "file:- file:a.wav flag="},
        {{"--flag", "--list", "a", "-f", "--list=b"}, kReadOn, "flag= list=a flag= list=b"},  // each time, in order
        {{"--stop", "--nope"}, 0, "stop"},                                                    // a setter ends the run
        {{"--nope", "--stop"}, 2, "usage:unknown option '--nope'"},
        {{}, kReadOn, ""},
    };
    // Both the status and the log are compared, so a case that stops early must also have made no
    // later calls.
    for (const auto& c : cases) {
        const TRead read = Read(c.args);
        EXPECT_EQ(read.Status, c.status) << ::testing::PrintToString(c.args);
        EXPECT_EQ(read.Log, c.log) << ::testing::PrintToString(c.args);
    }
}

}  // namespace
}  // namespace sondrel::test
