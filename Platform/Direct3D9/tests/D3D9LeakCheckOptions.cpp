// The leak checker of this test program leaves thread-local blocks unscanned: once the font
// libraries are loaded beside Mesa's, its thread scan can crash reading the blocks that the
// driver's drawing threads leave behind. The tests' own objects live on heaps and stacks; what
// the dynamic loader keeps only through thread-local roots is suppressed with the drivers'.
extern "C" const char *__lsan_default_options()
{
    return "use_tls=0";
}
