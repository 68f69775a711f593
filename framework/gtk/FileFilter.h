#pragma once
// An open-file dialog's filter, "Description|Pattern|Description|Pattern", as GTK's file
// chooser takes it.
#include <string>
#include <vector>

namespace sondrel::gtk {

struct TFileType {
    std::string Description;
    std::vector<std::string> Patterns;  // an entry's patterns are separated by ';'
};

// The entries of Filter (UTF-8), in order; "Wav(*.wav)|*.wav" is one. A description with
// no pattern after it is left out.
std::vector<TFileType> ParseFilter(const std::string& Filter);

// A glob for GTK that matches what Pattern matches on Windows: letters in either case
// ("*.wav" gives "*.[wW][aA][vV]"), and "*.*" any name, with a dot or without.
std::string WindowsGlob(const std::string& Pattern);

}  // namespace sondrel::gtk
