// Test hooks of MilesSound.h, implemented beside its calls: the output device, further (or failing)
// 3D providers, and a trace of the calls made. Only tests include this.
#pragma once

#include "Platform/Sound/MilesSound.h"

// The output device AIL_open_digital_driver opens; null for the default one.
void PlatformSoundSetDevice(const char *deviceName);
// Lists a further 3D provider after the built-in "Miles Fast 2D Positional Audio"; with
// roomTypes nonzero it reports room type 0 instead of -1.
void PlatformSoundAddProvider(const char *name, int roomTypes);
// Makes opening the named provider succeed (nonzero) or fail.
void PlatformSoundSetProviderOpenable(const char *name, int openable);
// Back to the built-in provider alone.
void PlatformSoundResetProviders();
// Receives the name of every AIL_ call as it is made (null stops it). Called outside the lock,
// possibly from several threads.
typedef void (*PlatformSoundTrace)(const char *call, void *context);
void PlatformSoundSetTrace(PlatformSoundTrace trace, void *context);
