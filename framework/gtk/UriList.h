#pragma once
// What a drop of text/uri-list names, as the shell would hand it over.
#include <string>
#include <string_view>
#include <vector>

namespace sondrel::gtk {

// The local files of a text/uri-list (RFC 2483: one URI a line, '#' lines are comments), in
// its order: file: URIs on this machine, percent-decoded to the file system's bytes. Every
// other URI (http:, a file on another host, a plain path) is left out, as the Windows shell
// leaves out what is not a file; nothing is ever fetched.
std::vector<std::string> LocalPathsOfUriList(std::string_view UriList);

}  // namespace sondrel::gtk
