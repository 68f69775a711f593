/* wl_drop: drags URIs from a window of its own and drops them wherever the pointer lets go,
 * over Wayland's wl_data_device, as a file manager would, so the end-to-end tests can hand
 * files to a Wayland client "from outside".
 *
 *   wl_drop [--timeout SECONDS] [--paths] URI...
 *
 * A Wayland client cannot move the pointer, and a drag needs the serial of a button press on
 * a surface of the source, so the pointer is the caller's: wl_drop shows a small window
 * titled "wl drop source" and says on stdout, one line each, how the drag goes:
 *   ready          the window is shown: bring the pointer to it
 *   pointer        the pointer is on the window: press the left button
 *   dragging       the compositor has the drag: move the pointer to the target
 *   accepted       the surface under the pointer takes the list, copied: let go to drop
 *   refused        the surface under the pointer does not take it
 *   dropped        the target was told of the drop and is reading the list
 * Exit status: 0 once the target has finished with the drop; 1 on a Wayland error; 2 when the
 * drag ended and no surface ever answered it; 3 when the target refused the drop or did not
 * take it; 4 on a timeout; 64 on bad usage. */
#define _POSIX_C_SOURCE 200809L
#define _GNU_SOURCE /* memfd_create */

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

enum { EXIT_WAYLAND_ERROR = 1, EXIT_NO_TARGET = 2, EXIT_REFUSED = 3, EXIT_TIMEOUT = 4, EXIT_USAGE = 64 };

enum { SIZE = 32, BTN_LEFT = 0x110 };

static const char *const offered_types[] = { "text/uri-list", "text/plain;charset=utf-8" };

struct drag {
    struct wl_display *display;
    struct wl_compositor *compositor;
    struct wl_shm *shm;
    struct wl_seat *seat;
    struct wl_pointer *pointer;
    struct wl_data_device_manager *manager;
    struct wl_data_device *device;
    struct xdg_wm_base *wm_base;
    struct wl_surface *surface;
    struct xdg_surface *xdg_surface;
    struct xdg_toplevel *toplevel;
    struct wl_buffer *buffer;
    struct wl_data_source *source;
    int configured;
    int answered;      /* some surface said whether it takes the list */
    int type_accepted; /* the last word on the type: one of ours, not NULL */
    uint32_t action;   /* the action the compositor chose, 0 for none */
    int said_accepted;
    int status;       /* the exit status, once known; -1 while the drag goes on */
    const char *data; /* the URI list, CR LF after each line */
};

static void fail(int status, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    fputs("wl_drop: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    exit(status);
}

static void say(const char *line)
{
    printf("%s\n", line);
    fflush(stdout);
}

static void usage(void) { fail(EXIT_USAGE, "usage: wl_drop [--timeout SECONDS] [--paths] URI..."); }

static char *copy_text(const char *text)
{
    char *copy = malloc(strlen(text) + 1);
    if (copy == NULL)
        fail(EXIT_WAYLAND_ERROR, "out of memory");
    return strcpy(copy, text);
}

static int is_kept_in_uri(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')
           || (c != '\0' && strchr("-._~/", c) != NULL);
}

/* As xdnd_drop encodes them: RFC 3986 unreserved characters pass, '/' stays a separator,
 * every other byte becomes %XX; relative paths are taken from the current directory. */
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
        fail(EXIT_WAYLAND_ERROR, "out of memory");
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
static char *uri_list(char **items, int count, int paths)
{
    size_t capacity = 1;
    char **uris = malloc(sizeof *uris * (size_t)count);
    if (uris == NULL)
        fail(EXIT_WAYLAND_ERROR, "out of memory");
    for (int i = 0; i < count; ++i) {
        uris[i] = paths ? file_uri_from_path(items[i]) : copy_text(items[i]);
        capacity += strlen(uris[i]) + 2;
    }
    char *list = malloc(capacity);
    if (list == NULL)
        fail(EXIT_WAYLAND_ERROR, "out of memory");
    list[0] = '\0';
    for (int i = 0; i < count; ++i) {
        strcat(strcat(list, uris[i]), "\r\n");
        free(uris[i]);
    }
    free(uris);
    return list;
}

/* -- the data source: what the compositor and the target say of the drag */

/* The target's word and the compositor's choice of action come as two events; the drop
 * happens only when both hold at the release. */
static void tell_acceptance(struct drag *drag)
{
    int accepted = drag->type_accepted && drag->action == WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY;
    if (accepted && !drag->said_accepted)
        say("accepted");
    drag->said_accepted = accepted;
}

static void source_target(void *data, struct wl_data_source *source, const char *mime_type)
{
    (void)source;
    struct drag *drag = data;
    drag->answered = 1;
    drag->type_accepted = mime_type != NULL;
    if (mime_type == NULL)
        say("refused");
    tell_acceptance(drag);
}

static void source_send(void *data, struct wl_data_source *source, const char *mime_type, int32_t fd)
{
    (void)source;
    (void)mime_type;
    struct drag *drag = data;
    const char *left = drag->data;
    size_t length = strlen(left);
    while (length > 0) {
        ssize_t written = write(fd, left, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break; /* the reader went away: its drop fails, and it says so */
        left += written;
        length -= (size_t)written;
    }
    close(fd);
}

static void source_cancelled(void *data, struct wl_data_source *source)
{
    (void)source;
    struct drag *drag = data;
    drag->status = drag->answered ? EXIT_REFUSED : EXIT_NO_TARGET;
}

static void source_dnd_drop_performed(void *data, struct wl_data_source *source)
{
    (void)data;
    (void)source;
    say("dropped");
}

static void source_dnd_finished(void *data, struct wl_data_source *source)
{
    (void)source;
    struct drag *drag = data;
    drag->status = EXIT_SUCCESS;
}

static void source_action(void *data, struct wl_data_source *source, uint32_t dnd_action)
{
    (void)source;
    struct drag *drag = data;
    drag->action = dnd_action;
    tell_acceptance(drag);
}

static const struct wl_data_source_listener source_listener = {
    .target = source_target,
    .send = source_send,
    .cancelled = source_cancelled,
    .dnd_drop_performed = source_dnd_drop_performed,
    .dnd_finished = source_dnd_finished,
    .action = source_action,
};

/* -- the pointer: a press on our window begins the drag */

static void drag_started(void *data, struct wl_callback *callback, uint32_t time)
{
    (void)data, (void)time;
    wl_callback_destroy(callback);
    say("dragging");
}

static const struct wl_callback_listener drag_started_listener = { .done = drag_started };

static void pointer_enter(void *data, struct wl_pointer *pointer, uint32_t serial, struct wl_surface *surface,
                          wl_fixed_t x, wl_fixed_t y)
{
    (void)data, (void)pointer, (void)serial, (void)surface, (void)x, (void)y;
    say("pointer");
}

static void pointer_leave(void *data, struct wl_pointer *pointer, uint32_t serial, struct wl_surface *surface)
{
    (void)data, (void)pointer, (void)serial, (void)surface;
}

static void pointer_motion(void *data, struct wl_pointer *pointer, uint32_t time, wl_fixed_t x, wl_fixed_t y)
{
    (void)data, (void)pointer, (void)time, (void)x, (void)y;
}

static void pointer_button(void *data, struct wl_pointer *pointer, uint32_t serial, uint32_t time, uint32_t button,
                           uint32_t state)
{
    (void)pointer, (void)time;
    struct drag *drag = data;
    if (drag->source != NULL || button != BTN_LEFT || state != WL_POINTER_BUTTON_STATE_PRESSED)
        return;
    drag->source = wl_data_device_manager_create_data_source(drag->manager);
    wl_data_source_add_listener(drag->source, &source_listener, drag);
    for (size_t i = 0; i < sizeof offered_types / sizeof offered_types[0]; ++i)
        wl_data_source_offer(drag->source, offered_types[i]);
    wl_data_source_set_actions(drag->source, WL_DATA_DEVICE_MANAGER_DND_ACTION_COPY);
    wl_data_device_start_drag(drag->device, drag->source, drag->surface, NULL, serial);
    /* The compositor takes the drag for the press's surface only while the pointer is still on
     * it, and a target hears of a drag by the motion that follows its start: the caller moves
     * the pointer once the compositor has answered the requests up to this one. */
    wl_callback_add_listener(wl_display_sync(drag->display), &drag_started_listener, drag);
}

static void pointer_axis(void *data, struct wl_pointer *pointer, uint32_t time, uint32_t axis, wl_fixed_t value)
{
    (void)data, (void)pointer, (void)time, (void)axis, (void)value;
}

static void pointer_frame(void *data, struct wl_pointer *pointer) { (void)data, (void)pointer; }

static void pointer_axis_source(void *data, struct wl_pointer *pointer, uint32_t source)
{
    (void)data, (void)pointer, (void)source;
}

static void pointer_axis_stop(void *data, struct wl_pointer *pointer, uint32_t time, uint32_t axis)
{
    (void)data, (void)pointer, (void)time, (void)axis;
}

static void pointer_axis_discrete(void *data, struct wl_pointer *pointer, uint32_t axis, int32_t discrete)
{
    (void)data, (void)pointer, (void)axis, (void)discrete;
}

static const struct wl_pointer_listener pointer_listener = {
    .enter = pointer_enter,
    .leave = pointer_leave,
    .motion = pointer_motion,
    .button = pointer_button,
    .axis = pointer_axis,
    .frame = pointer_frame,
    .axis_source = pointer_axis_source,
    .axis_stop = pointer_axis_stop,
    .axis_discrete = pointer_axis_discrete,
};

static void seat_capabilities(void *data, struct wl_seat *seat, uint32_t capabilities)
{
    struct drag *drag = data;
    if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && drag->pointer == NULL) {
        drag->pointer = wl_seat_get_pointer(seat);
        wl_pointer_add_listener(drag->pointer, &pointer_listener, drag);
    }
}

static void seat_name(void *data, struct wl_seat *seat, const char *name) { (void)data, (void)seat, (void)name; }

static const struct wl_seat_listener seat_listener = { .capabilities = seat_capabilities, .name = seat_name };

/* -- the window */

static void wm_base_ping(void *data, struct xdg_wm_base *wm_base, uint32_t serial)
{
    (void)data;
    xdg_wm_base_pong(wm_base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = { .ping = wm_base_ping };

static void xdg_surface_configure(void *data, struct xdg_surface *xdg_surface, uint32_t serial)
{
    struct drag *drag = data;
    xdg_surface_ack_configure(xdg_surface, serial);
    drag->configured = 1;
}

static const struct xdg_surface_listener xdg_surface_listener = { .configure = xdg_surface_configure };

static void toplevel_configure(void *data, struct xdg_toplevel *toplevel, int32_t width, int32_t height,
                               struct wl_array *states)
{
    (void)data, (void)toplevel, (void)width, (void)height, (void)states; /* our size is our own */
}

static void toplevel_close(void *data, struct xdg_toplevel *toplevel) { (void)data, (void)toplevel; }

static const struct xdg_toplevel_listener toplevel_listener = {
    .configure = toplevel_configure,
    .close = toplevel_close,
};

static void registry_global(void *data, struct wl_registry *registry, uint32_t name, const char *interface,
                            uint32_t version)
{
    struct drag *drag = data;
    if (strcmp(interface, wl_compositor_interface.name) == 0) {
        drag->compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 1);
    } else if (strcmp(interface, wl_shm_interface.name) == 0) {
        drag->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && drag->seat == NULL) {
        drag->seat = wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5);
        wl_seat_add_listener(drag->seat, &seat_listener, drag);
    } else if (strcmp(interface, wl_data_device_manager_interface.name) == 0 && version >= 3) {
        /* Version 3 brings actions, the drop and the target's finish. */
        drag->manager = wl_registry_bind(registry, name, &wl_data_device_manager_interface, 3);
    } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
        drag->wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
        xdg_wm_base_add_listener(drag->wm_base, &wm_base_listener, drag);
    }
}

static void registry_global_remove(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {
    .global = registry_global,
    .global_remove = registry_global_remove,
};

/* A square of one colour, so that the window is seen and the pointer has a place to press. */
static struct wl_buffer *solid_buffer(struct wl_shm *shm)
{
    const int stride = SIZE * 4, bytes = stride * SIZE;
    int fd = memfd_create("wl_drop", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, bytes) < 0)
        fail(EXIT_WAYLAND_ERROR, "no shared memory: %s", strerror(errno));
    uint32_t *pixels = mmap(NULL, (size_t)bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED)
        fail(EXIT_WAYLAND_ERROR, "no shared memory: %s", strerror(errno));
    for (int i = 0; i < SIZE * SIZE; ++i)
        pixels[i] = 0xFF2060C0u;
    munmap(pixels, (size_t)bytes);
    struct wl_shm_pool *pool = wl_shm_create_pool(shm, fd, bytes);
    struct wl_buffer *buffer = wl_shm_pool_create_buffer(pool, 0, SIZE, SIZE, stride, WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    return buffer;
}

static void show_window(struct drag *drag)
{
    drag->surface = wl_compositor_create_surface(drag->compositor);
    drag->xdg_surface = xdg_wm_base_get_xdg_surface(drag->wm_base, drag->surface);
    xdg_surface_add_listener(drag->xdg_surface, &xdg_surface_listener, drag);
    drag->toplevel = xdg_surface_get_toplevel(drag->xdg_surface);
    xdg_toplevel_add_listener(drag->toplevel, &toplevel_listener, drag);
    xdg_toplevel_set_title(drag->toplevel, "wl drop source");
    xdg_toplevel_set_app_id(drag->toplevel, "wl_drop");
    wl_surface_commit(drag->surface);
    while (!drag->configured)
        if (wl_display_dispatch(drag->display) < 0)
            fail(EXIT_WAYLAND_ERROR, "the compositor went away");
    drag->buffer = solid_buffer(drag->shm);
    wl_surface_attach(drag->surface, drag->buffer, 0, 0);
    wl_surface_damage(drag->surface, 0, 0, SIZE, SIZE);
    wl_surface_commit(drag->surface);
    if (wl_display_roundtrip(drag->display) < 0)
        fail(EXIT_WAYLAND_ERROR, "the compositor went away");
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

/* Dispatches events until the drag has an exit status or the deadline passes. */
static int run_until_done(struct drag *drag, struct timespec deadline)
{
    while (drag->status < 0) {
        while (wl_display_prepare_read(drag->display) != 0)
            if (wl_display_dispatch_pending(drag->display) < 0)
                fail(EXIT_WAYLAND_ERROR, "the compositor went away");
        if (drag->status >= 0) {
            wl_display_cancel_read(drag->display);
            break;
        }
        wl_display_flush(drag->display);
        struct pollfd poller = { .fd = wl_display_get_fd(drag->display), .events = POLLIN };
        int left = milliseconds_until(deadline);
        int ready = left > 0 ? poll(&poller, 1, left) : 0;
        if (ready <= 0) {
            wl_display_cancel_read(drag->display);
            if (ready < 0 && errno == EINTR)
                continue;
            fail(EXIT_TIMEOUT, "timed out: the drag %s", drag->source ? "never ended" : "never began");
        }
        if (wl_display_read_events(drag->display) < 0 || wl_display_dispatch_pending(drag->display) < 0)
            fail(EXIT_WAYLAND_ERROR, "the compositor went away");
    }
    return drag->status;
}

int main(int argc, char **argv)
{
    double timeout_seconds = 10.0;
    int paths = 0, i = 1;
    for (; i < argc && strncmp(argv[i], "--", 2) == 0; ++i) {
        char *end = NULL;
        if (strcmp(argv[i], "--paths") == 0) {
            paths = 1;
        } else if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
            timeout_seconds = strtod(argv[++i], &end);
            if (*end != '\0' || timeout_seconds <= 0)
                usage();
        } else {
            usage();
        }
    }
    if (i == argc)
        usage();
    signal(SIGPIPE, SIG_IGN); /* a target that stops reading must not end us */

    struct drag drag = { .status = -1, .data = uri_list(argv + i, argc - i, paths) };
    struct timespec deadline = deadline_after(timeout_seconds);
    drag.display = wl_display_connect(NULL);
    if (drag.display == NULL)
        fail(EXIT_WAYLAND_ERROR, "cannot connect to the Wayland display \"%s\"",
             getenv("WAYLAND_DISPLAY") ? getenv("WAYLAND_DISPLAY") : "wayland-0");
    struct wl_registry *registry = wl_display_get_registry(drag.display);
    wl_registry_add_listener(registry, &registry_listener, &drag);
    if (wl_display_roundtrip(drag.display) < 0 || wl_display_roundtrip(drag.display) < 0)
        fail(EXIT_WAYLAND_ERROR, "the compositor went away");
    if (!drag.compositor || !drag.shm || !drag.seat || !drag.manager || !drag.wm_base)
        fail(EXIT_WAYLAND_ERROR,
             "the compositor lacks wl_compositor, wl_shm, wl_seat, "
             "wl_data_device_manager 3 or xdg_wm_base");
    drag.device = wl_data_device_manager_get_data_device(drag.manager, drag.seat);

    show_window(&drag);
    say("ready");
    return run_until_done(&drag, deadline);
}
