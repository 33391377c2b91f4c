// What the parts of the sound manager's library share: the two cross-fade locks and the archive
// the sound system's file callbacks read. One set per library, so one manager is initialised at
// a time.
#pragma once

#include "KoCriSec.h"

class KoCIRD;

// Held by a cross-fade for its whole run and by QxCSoundMgrMiles::Finish.
extern KoCriticalSection s_FadeLock;
// Held by a cross-fade for its whole run and by QxCSoundMgrMiles::ReleaseStream.
extern KoCriticalSection s_StreamLock;

// Points the file callbacks at the archive (null: no archive).
void QxSetSoundArchive(KoCIRD *archive);
// Installs the callbacks that read every file of the sound system from the archive.
void QxInstallSoundFileCallbacks();
