// Linked, in a sanitized build, into every test program and into the programs tests run.
//
// Mesa's OpenGL drivers, SDL's EGL set-up and D-Bus connection, fontconfig's configuration, GTK and WebKit with the
// libraries under them (its type system, themes, fonts and the X connection) keep allocations they never free. The
// leak checker is told to leave stacks through those libraries alone; for it to name their frames, the graphics
// libraries stay loaded to the end of the process: the program's dlclose keeps them.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libSDL2-2.0.so\n"
           "leak:libfontconfig.so\n"
           "leak:libgtk-3.so\n"
           "leak:libgdk-3.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgobject-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libpangoft2-1.0.so\n"
           "leak:libX11.so\n"
           // WebKit's browser (Platform/Web) and what it draws and talks through, and the D-Bus connection
           // SDL's video opens on a desktop (screen saver, input methods).
           "leak:libwebkit2gtk-4.1.so\n"
           "leak:libjavascriptcoregtk-4.1.so\n"
           "leak:libdbus-1.so\n"
           "leak:libcairo.so\n"
           "leak:libpixman-1.so\n"
           // The dynamic loader's own lists, reachable only through thread-local roots (which a
           // program may leave unscanned).
           "leak:add_to_global_resize\n"
           "leak:_dl_map_object_deps\n";
}

extern "C" int dlclose(void *handle)
{
    static const char *const kept[] = {"_dri.so",          "libEGL_mesa.so", "libGLX_mesa.so", "libglapi.so",
                                       "libGLdispatch.so", "libEGL.so",      "libGL.so",       "libGLX.so"};
    link_map *module = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &module) == 0 && module && module->l_name)
    {
        for (const char *name : kept)
        {
            if (std::strstr(module->l_name, name))
                return 0;
        }
    }
    using Dlclose = int (*)(void *);
    static const Dlclose next = reinterpret_cast<Dlclose>(dlsym(RTLD_NEXT, "dlclose"));
    return next(handle);
}

// Dynamic thread-local blocks are not recorded for the leak checker's scan: this runtime takes a block that starts
// 16 bytes into a page for one of an old C library, reads the two words before it (the allocator's own header) as
// the block's place and size, and its thread scan then faults on that address at exit ("Tracer caught signal 11"),
// at random, as the place depends on the order of earlier allocations. The blocks stay reachable, and scanned, through
// the threads' vectors of them, which the scan of the static blocks finds.
extern "C" const char *__lsan_default_options()
{
    return "intercept_tls_get_addr=0";
}

// Undefined behaviour is reported with the stack that led to it. (Given here rather than in the
// tests' environment, which holds one variable.)
extern "C" const char *__ubsan_default_options()
{
    return "print_stacktrace=1";
}
