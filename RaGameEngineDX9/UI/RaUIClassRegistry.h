// The registration of the game's UI classes: before any page loads, the records of the game's
// window and control classes (made with MClassRecord's REGISTER_LATER form) are registered in the
// order of the core's g_RaUIClassRecords, then the kit's own. Which of those classes this build
// has is told by g_RaUIClassBindings, which names classes of several folders: the game library
// defines it at the plug-in level (the UI tests give their own), and each class adds its row as it
// comes. A class of the list without a row is skipped.
#pragma once

class MClassRecord;

struct RaUICLASSBINDING
{
    const char *szClassName; // as g_RaUIClassRecords names it
    MClassRecord *pRecord;
};

// Ended by a row with a null name.
extern const RaUICLASSBINDING g_RaUIClassBindings[];

// Registering again adds nothing.
void RaRegisterUIClasses();
