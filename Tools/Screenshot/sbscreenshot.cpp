// sbscreenshot FILE: saves what the display's screen shows as a PNG file. Exit code 1 without a
// display or when the file cannot be written.
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sbscreenshot FILE\n");
        return 2;
    }
    const char *file = argv[1];
    if (!gdk_init_check(&argc, &argv))
    {
        std::fprintf(stderr, "sbscreenshot: no display\n");
        return 1;
    }
    GdkWindow *root = gdk_get_default_root_window();
    GdkPixbuf *shot = gdk_pixbuf_get_from_window(root, 0, 0, gdk_window_get_width(root), gdk_window_get_height(root));
    GError *error = nullptr;
    if (!shot || !gdk_pixbuf_save(shot, file, "png", &error, nullptr))
    {
        std::fprintf(stderr, "sbscreenshot: cannot write %s: %s\n", file, error ? error->message : "no picture");
        return 1;
    }
    g_object_unref(shot);
    return 0;
}
