#include "framework/gtk/UriList.h"

#include "framework/gtk/GtkHeaders.h"

namespace sondrel::gtk {

namespace {

// A file: URI's host names this machine when it is empty, "localhost" or our host name.
bool IsThisHost(const gchar* host) {
    return host == nullptr || *host == '\0' || g_ascii_strcasecmp(host, "localhost") == 0 ||
           g_ascii_strcasecmp(host, g_get_host_name()) == 0;
}

}  // namespace

std::vector<std::string> LocalPathsOfUriList(std::string_view UriList) {
    const std::string text(UriList);
    gchar** uris = g_uri_list_extract_uris(text.c_str());
    std::vector<std::string> paths;
    for (gchar** uri = uris; uri && *uri; ++uri) {
        gchar* host = nullptr;
        // Null for anything but an absolute file: URI; the percent escapes are decoded.
        gchar* path = g_filename_from_uri(*uri, &host, nullptr);
        if (path && IsThisHost(host)) paths.emplace_back(path);
        g_free(path);
        g_free(host);
    }
    g_strfreev(uris);
    return paths;
}

}  // namespace sondrel::gtk
