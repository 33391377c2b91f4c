// The source of SbTestPch, the target that compiles the test programs' precompiled header
// (cmake/SbCommon.cmake); the header is all it is for.
