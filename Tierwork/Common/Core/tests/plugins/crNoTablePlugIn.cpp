// A library that is no plug-in: it loads, but exports no class table.
extern "C" int crNoTablePlugIn_Something()
{
    return 1;
}
