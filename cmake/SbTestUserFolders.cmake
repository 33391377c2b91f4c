# Read by ctest before it runs any test (the top folder's TEST_INCLUDE_FILES): every test it starts,
# the scripts and tools among them, inherits HOME, the XDG folders and the runtime folder in the
# build's own Testing/user-folders/, never the user's. The test programs go further and take a
# scratch folder each (Tools/TestSupport/SbTestEnvironment.h).
set(sb_user_folders "${CMAKE_CURRENT_LIST_DIR}/Testing/user-folders")
foreach(pair HOME=home XDG_DATA_HOME=data XDG_CONFIG_HOME=config XDG_CACHE_HOME=cache XDG_RUNTIME_DIR=runtime)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 leaf)
    file(MAKE_DIRECTORY "${sb_user_folders}/${leaf}")
    set(ENV{${name}} "${sb_user_folders}/${leaf}")
endforeach()
file(CHMOD "${sb_user_folders}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
