/* x_cover X Y WIDTH HEIGHT MILLISECONDS: covers that rectangle of the screen with a window of
 * its own, in magenta, for that long, then takes it away. Whatever was under it must then
 * draw itself again: without a compositor the X server keeps nothing of what was covered, so
 * a window whose program does not answer shows magenta where the cover was.
 * Exits 0 once the cover is gone, 1 on a usage or display error. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static void sleep_ms(long ms)
{
    struct timespec t;
    t.tv_sec = ms / 1000;
    t.tv_nsec = (ms % 1000) * 1000000L;
    nanosleep(&t, NULL);
}

int main(int argc, char **argv)
{
    if (argc != 6) {
        fprintf(stderr, "usage: x_cover X Y WIDTH HEIGHT MILLISECONDS\n");
        return 1;
    }
    Display *display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "x_cover: cannot open the display\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    XColor magenta, exact;
    XAllocNamedColor(display, DefaultColormap(display, screen), "magenta", &magenta, &exact);

    XSetWindowAttributes attributes;
    attributes.override_redirect = True; /* the window manager neither frames nor moves it */
    attributes.background_pixel = magenta.pixel;
    attributes.event_mask = ExposureMask;
    const Window cover = XCreateWindow(display, RootWindow(display, screen), atoi(argv[1]), atoi(argv[2]),
                                       (unsigned)atoi(argv[3]), (unsigned)atoi(argv[4]), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XMapRaised(display, cover);
    XEvent event;
    do
        XNextEvent(display, &event); /* shown once it is exposed */
    while (event.type != Expose);
    XSync(display, False);
    sleep_ms(atol(argv[5]));
    XDestroyWindow(display, cover);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
