// The sound libraries' own complaints on the way of this layer's messages. ALSA writes its error
// messages, and OpenAL Soft its log, straight to standard error: without a sound device that is a
// screenful ahead of the game's own line saying the device could not be opened. Here ALSA's error
// handler and OpenAL Soft's log file (a memory file, read after each device open) send them to the
// debugger output instead, each text once a process.
#pragma once

// Installs ALSA's error handler and points OpenAL Soft's log at the memory file; once, and before
// the first device open (OpenAL Soft reads its log settings then). A log file the user named in
// ALSOFT_LOGFILE is kept as it is.
void PlatformSoundRouteLibraryLogs();
// Sends what OpenAL Soft has logged since the last call to the debugger output, a line at a time.
// Called after each device open.
void PlatformSoundFlushLibraryLog();
