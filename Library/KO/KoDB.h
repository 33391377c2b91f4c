// KoDB: the exported interface of the table database. Databases are files (".udb" binary or
// ".htm" HTML) found along a list of search folders and held by one process-wide manager;
// a handle names a database's slot in it. Nothing is locked: one thread uses these.
#pragma once

#include "KoDBTable.h"

struct KoDBHANDLE
{
    int m_nIndex; // the slot; -1 for no database
};

enum KodbFORMAT : int
{
    KODB_FORMAT_BINARY = 0, // as every value but 1
    KODB_FORMAT_HTML = 1,
};

// A folder without a trailing "/" or "\" gets "\"; folders are compared ignoring case.
void KodbAddPath(const char *folder);
void KodbRemovePath(const char *folder);
// Opens the database name from the first search folder that holds its file, or, with create
// set, creates its file empty in the first folder. -1 when neither happens or the file found is
// damaged.
KoDBHANDLE KodbOpen(const char *name, int create, KodbFORMAT format);
void KodbClose(KoDBHANDLE handle);
void KodbReload(KoDBHANDLE handle);
void KodbSave(KoDBHANDLE handle, KodbFORMAT format);
// The columns follow keyIndex as count pairs: a name (const char *) and a KoUniValue::TYPE.
// Null for a bad handle or a name the database holds already.
KoDBTable *KodbCreateTable(KoDBHANDLE handle, const char *name, int count, int keyIndex, ...);
KoDBTable *KodbFindTable(KoDBHANDLE handle, const char *name);
