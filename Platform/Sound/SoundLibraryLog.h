// The sound libraries' own complaints on the way of this layer's messages. ALSA writes its error
// messages, and OpenAL Soft its log, straight to standard error: without a sound device that is a
// screenful ahead of the game's own line saying the device could not be opened. Here ALSA's error
// handler and OpenAL Soft's log file (a memory file, read after each device open) send them to the
// debugger output instead, or to the sink a user of the layer names (the sound manager names the
// game's log), each text once a process.
#pragma once

// Installs ALSA's error handler and points OpenAL Soft's log at the memory file; once, and before
// the first device open (OpenAL Soft reads its log settings then). A log file the user named in
// ALSOFT_LOGFILE is kept as it is.
void PlatformSoundRouteLibraryLogs();
// Sends what OpenAL Soft has logged since the last call to the debugger output, a line at a time.
// Called after each device open.
void PlatformSoundFlushLibraryLog();

// Where the libraries' lines go instead of the debugger output, a line at a time without its end
// of line; a null sink sends them to the debugger output again. The sink is called under this
// layer's lock, from whichever thread opened the device.
typedef void (*PlatformSoundLogSink)(const char *line, void *context);
void PlatformSoundSetLibraryLogSink(PlatformSoundLogSink sink, void *context);
