// The process's allocation-failure handler, installed when the library is loaded: it shows and
// logs the failure, then throws std::bad_alloc so that the allocation fails instead of retrying.
#pragma once

[[noreturn]] void koNewHandler();
