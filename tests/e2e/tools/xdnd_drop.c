/* xdnd_drop: drops URIs on an X window over XDND, as a file manager would, so the
 * end-to-end tests can hand files to a window "from outside".
 *
 *   xdnd_drop [--timeout SECONDS] --window WID [--at X,Y] [--paths] URI...
 *
 * Exit status: 0 after XdndFinished; 1 on an X error; 2 when no XdndAware window is at the
 * point; 3 when the target refuses the drop or does not take it; 4 on a timeout; 64 on bad
 * usage. */
#define _POSIX_C_SOURCE 200809L

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { EXIT_X_ERROR = 1, EXIT_NO_TARGET = 2, EXIT_REFUSED = 3, EXIT_TIMEOUT = 4, EXIT_USAGE = 64 };

/* The newest protocol version we speak; targets below 3 lack the type list in XdndEnter. */
enum { OUR_XDND_VERSION = 5, OLDEST_XDND_VERSION = 3 };

enum atom_id {
    XDND_AWARE,
    XDND_PROXY,
    XDND_ENTER,
    XDND_POSITION,
    XDND_STATUS,
    XDND_LEAVE,
    XDND_DROP,
    XDND_FINISHED,
    XDND_SELECTION,
    XDND_ACTION_COPY,
    XDND_TYPE_LIST,
    TARGETS,
    TEXT_URI_LIST,
    TEXT_PLAIN,
    TIMESTAMP_PROPERTY,
    ATOM_COUNT
};

static char *atom_names[ATOM_COUNT] = { "XdndAware",      "XdndProxy",    "XdndEnter",
                                        "XdndPosition",   "XdndStatus",   "XdndLeave",
                                        "XdndDrop",       "XdndFinished", "XdndSelection",
                                        "XdndActionCopy", "XdndTypeList", "TARGETS",
                                        "text/uri-list",  "text/plain",   "_XDND_DROP_TIMESTAMP" };

struct options {
    double timeout_seconds;
    Window window;
    int has_point;
    int x, y;
    int paths;
    char **items;
    int item_count;
};

struct drag {
    Display *display;
    Atom atoms[ATOM_COUNT];
    Window source;  /* ours: owns XdndSelection and receives the target's replies */
    Window target;  /* the XdndAware window, named in every message */
    Window mailbox; /* where messages go: the target, or its proxy */
    int version;
    Time time;
    const char *data; /* the URI list, CR LF after each line */
    struct timespec deadline;
};

static void fail(int status, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("xdnd_drop: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(status);
}

/* A stale XdndProxy may name a window that is gone; while probing for one, an X error
 * is an answer, not a failure. */
static int tolerate_x_errors;
static int x_error_seen;

static int on_x_error(Display *display, XErrorEvent *error)
{
    if (tolerate_x_errors) {
        x_error_seen = 1;
        return 0;
    }
    char text[128];
    XGetErrorText(display, error->error_code, text, sizeof text);
    fail(EXIT_X_ERROR, "X error: %s (request %d, resource 0x%lx)", text, error->request_code, error->resourceid);
    return 0;
}

static void usage(void)
{
    fail(EXIT_USAGE, "usage: xdnd_drop [--timeout SECONDS] --window WID [--at X,Y] [--paths] URI...");
}

static struct options parse_options(int argc, char **argv)
{
    struct options options = { .timeout_seconds = 10.0 };
    int i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
        const char *name = argv[i];
        char *end = NULL;
        if (strcmp(name, "--paths") == 0) {
            options.paths = 1;
        } else if (strcmp(name, "--timeout") == 0 && i + 1 < argc) {
            options.timeout_seconds = strtod(argv[++i], &end);
            if (*end != '\0' || options.timeout_seconds <= 0)
                usage();
        } else if (strcmp(name, "--window") == 0 && i + 1 < argc) {
            options.window = strtoul(argv[++i], &end, 0);
            if (*end != '\0' || options.window == None)
                usage();
        } else if (strcmp(name, "--at") == 0 && i + 1 < argc) {
            if (sscanf(argv[++i], "%d,%d", &options.x, &options.y) != 2)
                usage();
            options.has_point = 1;
        } else {
            usage();
        }
    }
    options.items = argv + i;
    options.item_count = argc - i;
    if (options.window == None || options.item_count == 0)
        usage();
    return options;
}

static char *copy_text(const char *text)
{
    char *copy = malloc(strlen(text) + 1);
    if (copy == NULL)
        fail(EXIT_X_ERROR, "out of memory");
    return strcpy(copy, text);
}

static int is_kept_in_uri(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || (c != '\0' && strchr("-._~/", c) != NULL);
}

/* RFC 3986 unreserved characters pass; '/' stays a separator; every other byte, UTF-8
 * included, becomes %XX. Relative paths are taken from the current directory. */
static char *file_uri_from_path(const char *path)
{
    char absolute[8192] = "";
    if (path[0] != '/' && getcwd(absolute, sizeof absolute / 2) != NULL)
        strcat(absolute, "/");
    if (strlen(absolute) + strlen(path) >= sizeof absolute)
        fail(EXIT_USAGE, "path too long: %s", path);
    strcat(absolute, path);

    char *uri = malloc(strlen("file://") + 3 * strlen(absolute) + 1);
    if (uri == NULL)
        fail(EXIT_X_ERROR, "out of memory");
    char *out = uri + sprintf(uri, "file://");
    for (const unsigned char *c = (const unsigned char *)absolute; *c != '\0'; ++c) {
        if (is_kept_in_uri(*c))
            *out++ = (char)*c;
        else
            out += sprintf(out, "%%%02X", *c);
    }
    *out = '\0';
    return uri;
}

/* text/uri-list wants CR LF after every line (RFC 2483). */
static char *uri_list(const struct options *options)
{
    size_t capacity = 1;
    char **uris = malloc(sizeof *uris * (size_t)options->item_count);
    if (uris == NULL)
        fail(EXIT_X_ERROR, "out of memory");
    for (int i = 0; i < options->item_count; ++i) {
        uris[i] = options->paths ? file_uri_from_path(options->items[i]) : copy_text(options->items[i]);
        capacity += strlen(uris[i]) + 2;
    }
    char *list = malloc(capacity);
    if (list == NULL)
        fail(EXIT_X_ERROR, "out of memory");
    list[0] = '\0';
    for (int i = 0; i < options->item_count; ++i) {
        strcat(strcat(list, uris[i]), "\r\n");
        free(uris[i]);
    }
    free(uris);
    return list;
}

static struct timespec deadline_after(double seconds)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    double whole = (double)(long)seconds;
    long nanoseconds = now.tv_nsec + (long)((seconds - whole) * 1e9);
    now.tv_sec += (time_t)whole + nanoseconds / 1000000000L;
    now.tv_nsec = nanoseconds % 1000000000L;
    return now;
}

static int milliseconds_until(struct timespec deadline)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long left = (long long)(deadline.tv_sec - now.tv_sec) * 1000 + (deadline.tv_nsec - now.tv_nsec) / 1000000;
    return left < 0 ? 0 : left > 60000 ? 60000 : (int)left;
}

/* The next event, or 0 once the deadline has passed. */
static int next_event(struct drag *drag, XEvent *event)
{
    while (!XPending(drag->display)) {
        int wait = milliseconds_until(drag->deadline);
        if (wait == 0)
            return 0;
        struct pollfd connection = { .fd = ConnectionNumber(drag->display), .events = POLLIN };
        if (poll(&connection, 1, wait) < 0 && errno != EINTR)
            fail(EXIT_X_ERROR, "poll: %s", strerror(errno));
    }
    XNextEvent(drag->display, event);
    return 1;
}

/* One 32-bit value of type `type` from a window property, or 0. */
static unsigned long property_value(Display *display, Window window, Atom property, Atom type)
{
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = NULL;
    unsigned long value = 0;
    if (XGetWindowProperty(display, window, property, 0, 1, False, type, &actual_type, &format, &count, &after, &data)
            == Success
        && actual_type == type && format == 32 && count == 1)
        value = *(unsigned long *)data;
    if (data != NULL)
        XFree(data);
    return value;
}

/* A proxy counts only when its own XdndProxy names itself; anything else is left over. */
static Window valid_proxy(struct drag *drag, Window window)
{
    Display *display = drag->display;
    Window proxy = property_value(display, window, drag->atoms[XDND_PROXY], XA_WINDOW);
    if (proxy == None)
        return None;
    XSync(display, False);
    tolerate_x_errors = 1;
    x_error_seen = 0;
    Window self = property_value(display, proxy, drag->atoms[XDND_PROXY], XA_WINDOW);
    XSync(display, False);
    tolerate_x_errors = 0;
    return !x_error_seen && self == proxy ? proxy : None;
}

/* The innermost mapped window under a root point. */
static Window deepest_window_at(Display *display, Window root, int root_x, int root_y)
{
    Window window = root;
    for (;;) {
        Window child = None;
        int x = 0, y = 0;
        XTranslateCoordinates(display, root, window, root_x, root_y, &x, &y, &child);
        if (child == None)
            return window;
        window = child;
    }
}

/* Walks up from the innermost window to the first that speaks XDND, itself or by proxy. */
static int find_target(struct drag *drag, Window root, int root_x, int root_y)
{
    Display *display = drag->display;
    for (Window window = deepest_window_at(display, root, root_x, root_y); window != root;) {
        Window proxy = valid_proxy(drag, window);
        Window mailbox = proxy != None ? proxy : window;
        int version = (int)property_value(display, mailbox, drag->atoms[XDND_AWARE], XA_ATOM);
        if (version >= OLDEST_XDND_VERSION) {
            drag->target = window;
            drag->mailbox = mailbox;
            drag->version = version < OUR_XDND_VERSION ? version : OUR_XDND_VERSION;
            return 1;
        }
        Window parent = None, unused_root = None, *children = NULL;
        unsigned int child_count = 0;
        XQueryTree(display, window, &unused_root, &parent, &children, &child_count);
        if (children != NULL)
            XFree(children);
        window = parent;
    }
    return 0;
}

/* Our window: unmapped, it only owns the selection and hears the target's replies. */
static Window create_source_window(Display *display, Window root)
{
    XSetWindowAttributes attributes = { .event_mask = PropertyChangeMask };
    return XCreateWindow(display, root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly, CopyFromParent, CWEventMask,
                         &attributes);
}

/* Selection ownership and XDND both want a real server time, not CurrentTime; a property
 * change on our own window brings one back. */
static Time server_time(struct drag *drag)
{
    XChangeProperty(drag->display, drag->source, drag->atoms[TIMESTAMP_PROPERTY], XA_STRING, 8, PropModeAppend, NULL,
                    0);
    XEvent event;
    while (next_event(drag, &event)) {
        if (event.type == PropertyNotify && event.xproperty.window == drag->source)
            return event.xproperty.time;
    }
    fail(EXIT_TIMEOUT, "timed out waiting for a server timestamp");
    return CurrentTime;
}

static void advertise_types(struct drag *drag)
{
    Atom types[] = { drag->atoms[TEXT_URI_LIST], drag->atoms[TEXT_PLAIN] };
    XChangeProperty(drag->display, drag->source, drag->atoms[XDND_TYPE_LIST], XA_ATOM, 32, PropModeReplace,
                    (unsigned char *)types, 2);
    XSetSelectionOwner(drag->display, drag->atoms[XDND_SELECTION], drag->source, drag->time);
    if (XGetSelectionOwner(drag->display, drag->atoms[XDND_SELECTION]) != drag->source)
        fail(EXIT_X_ERROR, "could not own XdndSelection");
}

/* Targets may ask for the data at any time: Wine does so on XdndEnter, before it answers
 * with XdndStatus. */
static void serve_selection_request(struct drag *drag, const XSelectionRequestEvent *request)
{
    const Atom *atoms = drag->atoms;
    /* Obsolete requestors leave the property None and mean the target's name. */
    Atom property = request->property != None ? request->property : request->target;
    if (request->target == atoms[TARGETS]) {
        Atom targets[] = { atoms[TARGETS], atoms[TEXT_URI_LIST], atoms[TEXT_PLAIN] };
        XChangeProperty(drag->display, request->requestor, property, XA_ATOM, 32, PropModeReplace,
                        (unsigned char *)targets, 3);
    } else if (request->target == atoms[TEXT_URI_LIST] || request->target == atoms[TEXT_PLAIN]) {
        XChangeProperty(drag->display, request->requestor, property, request->target, 8, PropModeReplace,
                        (const unsigned char *)drag->data, (int)strlen(drag->data));
    } else {
        property = None;
    }
    XEvent reply = { .xselection = { .type = SelectionNotify,
                                     .requestor = request->requestor,
                                     .selection = request->selection,
                                     .target = request->target,
                                     .property = property,
                                     .time = request->time } };
    XSendEvent(drag->display, request->requestor, False, NoEventMask, &reply);
    XFlush(drag->display);
}

/* Every XDND message names our window first; the rest depends on the message. */
static void send_message(struct drag *drag, enum atom_id type, long l1, long l2, long l3, long l4)
{
    XEvent event = { .xclient = { .type = ClientMessage,
                                  .window = drag->target,
                                  .message_type = drag->atoms[type],
                                  .format = 32,
                                  .data.l = { (long)drag->source, l1, l2, l3, l4 } } };
    XSendEvent(drag->display, drag->mailbox, False, NoEventMask, &event);
    XFlush(drag->display);
}

/* Waits for one XDND reply, serving selection requests meanwhile; 0 on timeout. */
static int wait_for_message(struct drag *drag, enum atom_id type, XClientMessageEvent *reply)
{
    XEvent event;
    while (next_event(drag, &event)) {
        if (event.type == SelectionRequest)
            serve_selection_request(drag, &event.xselectionrequest);
        else if (event.type == ClientMessage && event.xclient.message_type == drag->atoms[type]) {
            *reply = event.xclient;
            return 1;
        }
    }
    return 0;
}

/* Enter, one position, drop, finished: the whole conversation, as one exit status. */
static int perform_drop(struct drag *drag, int root_x, int root_y)
{
    const long version_and_flags = (long)drag->version << 24; /* two types: no type list needed */
    send_message(drag, XDND_ENTER, version_and_flags, (long)drag->atoms[TEXT_URI_LIST], (long)drag->atoms[TEXT_PLAIN],
                 None);
    send_message(drag, XDND_POSITION, 0, ((long)root_x << 16) | (root_y & 0xFFFF), (long)drag->time,
                 (long)drag->atoms[XDND_ACTION_COPY]);

    XClientMessageEvent reply;
    if (!wait_for_message(drag, XDND_STATUS, &reply)) {
        send_message(drag, XDND_LEAVE, 0, 0, 0, 0);
        fail(EXIT_TIMEOUT, "timed out waiting for XdndStatus from 0x%lx", drag->target);
    }
    if ((reply.data.l[1] & 1) == 0) {
        send_message(drag, XDND_LEAVE, 0, 0, 0, 0);
        fail(EXIT_REFUSED, "0x%lx refused the drop", drag->target);
    }

    send_message(drag, XDND_DROP, 0, (long)drag->time, 0, 0);
    if (!wait_for_message(drag, XDND_FINISHED, &reply))
        fail(EXIT_TIMEOUT, "timed out waiting for XdndFinished from 0x%lx", drag->target);
    /* From version 5 on, the target says whether it took the data after all. */
    if (drag->version >= 5 && (reply.data.l[1] & 1) == 0)
        fail(EXIT_REFUSED, "0x%lx did not take the drop", drag->target);
    return EXIT_SUCCESS;
}

int main(int argc, char **argv)
{
    struct options options = parse_options(argc, argv);
    struct drag drag = { .deadline = deadline_after(options.timeout_seconds) };
    drag.data = uri_list(&options);

    drag.display = XOpenDisplay(NULL);
    if (drag.display == NULL)
        fail(EXIT_X_ERROR, "cannot open display \"%s\"", XDisplayName(NULL));
    XSetErrorHandler(on_x_error);
    XInternAtoms(drag.display, atom_names, ATOM_COUNT, False, drag.atoms);

    Window root = DefaultRootWindow(drag.display);
    XWindowAttributes window;
    XGetWindowAttributes(drag.display, options.window, &window);
    int x = options.has_point ? options.x : window.width / 2;
    int y = options.has_point ? options.y : window.height / 2;
    int root_x = 0, root_y = 0;
    Window unused_child = None;
    XTranslateCoordinates(drag.display, options.window, root, x, y, &root_x, &root_y, &unused_child);

    if (!find_target(&drag, root, root_x, root_y))
        fail(EXIT_NO_TARGET, "no XdndAware window at %d,%d of 0x%lx", x, y, options.window);

    drag.source = create_source_window(drag.display, root);
    drag.time = server_time(&drag);
    advertise_types(&drag);
    return perform_drop(&drag, root_x, root_y);
}
