// Linked into every test program. Mesa's OpenGL drivers and SDL's EGL set-up keep allocations
// they never free; the leak checker is told to leave stacks through those libraries alone. (Tests
// that draw keep the driver loaded to the end, so that its frames can be named.)
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:_dri.so\n"
           "leak:libEGL_mesa.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libglapi.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libSDL2-2.0.so\n";
}
