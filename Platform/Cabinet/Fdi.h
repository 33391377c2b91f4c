// The cabinet decompression interface (FDI): a context made with the caller's memory and file
// callbacks, the test whether an open file is a cabinet, and the copy that hands every file of a
// cabinet to the caller's notification callback, which gives the handle its data is written to.
// Every file access goes through the caller's callbacks: the copy opens the cabinet once for its
// headers and once for its data, in that order, and keeps the data handle open until it ends.
// A cabinet set is not followed into a further cabinet: the copy sends fdintNEXT_CABINET for the
// first file that goes on there and fails.
#pragma once

#include "Platform/Base/WinTypes.h"

typedef void *HFDI;

// The error record a context fills when a call fails.
typedef struct
{
    int erfOper; // an FDIERROR
    int erfType; // the decompression library's own error number, 0 when none
    BOOL fError;
} ERF, *PERF;

typedef enum
{
    FDIERROR_NONE = 0,
    FDIERROR_CABINET_NOT_FOUND = 1,
    FDIERROR_NOT_A_CABINET = 2,
    FDIERROR_UNKNOWN_CABINET_VERSION = 3,
    FDIERROR_CORRUPT_CABINET = 4,
    FDIERROR_ALLOC_FAIL = 5,
    FDIERROR_BAD_COMPR_TYPE = 6,
    FDIERROR_MDI_FAIL = 7,
    FDIERROR_TARGET_FILE = 8,
    FDIERROR_RESERVE_MISMATCH = 9,
    FDIERROR_WRONG_CABINET = 10,
    FDIERROR_USER_ABORT = 11,
    FDIERROR_EOF = 12,
} FDIERROR;

#define cpuUNKNOWN (-1)
#define cpu80286 0
#define cpu80386 1

// The flags the copy passes to the open callback for the cabinet (C run-time open flags).
#define _O_RDONLY 0x0000
#define _O_BINARY 0x8000
#define _S_IREAD 0x0100
#define _S_IWRITE 0x0080

typedef struct
{
    LONG cbCabinet;  // the cabinet's size in bytes, from its header
    USHORT cFolders; // folders in this cabinet
    USHORT cFiles;   // files in this cabinet
    USHORT setID;    // the set's identifier
    USHORT iCabinet; // the cabinet's place in its set, from 0
    BOOL fReserve;   // the header holds reserved space
    BOOL hasprev;    // the set goes on from a previous cabinet
    BOOL hasnext;    // the set goes on in a further cabinet
} FDICABINETINFO, *PFDICABINETINFO;

typedef enum
{
    fdintCABINET_INFO,    // once per cabinet: psz1 next cabinet, psz2 next disk, psz3 cabinet path
    fdintPARTIAL_FILE,    // a file that began in a previous cabinet
    fdintCOPY_FILE,       // psz1 the file's name, cb its size: answer a handle, 0 to skip, -1 to abort
    fdintCLOSE_FILE_INFO, // the file is written: close hf; answer TRUE to go on, FALSE to abort
    fdintNEXT_CABINET,    // the set goes on in psz1; -1 aborts
    fdintENUMERATE,
} FDINOTIFICATIONTYPE;

typedef struct
{
    LONG cb;
    char *psz1;
    char *psz2;
    char *psz3;
    void *pv; // the copy's user data
    INT_PTR hf;
    USHORT date; // MS-DOS date and time of the file
    USHORT time;
    USHORT attribs;
    USHORT setID;
    USHORT iCabinet;
    USHORT iFolder;
    FDIERROR fdie;
} FDINOTIFICATION, *PFDINOTIFICATION;

typedef void *(*PFNALLOC)(ULONG cb);
typedef void (*PFNFREE)(void *pv);
// Answers a handle, or -1 when the file cannot be opened.
typedef INT_PTR (*PFNOPEN)(char *pszFile, int oflag, int pmode);
// Bytes read or written, or (UINT)-1 on failure.
typedef UINT (*PFNREAD)(INT_PTR hf, void *pv, UINT cb);
typedef UINT (*PFNWRITE)(INT_PTR hf, void *pv, UINT cb);
typedef int (*PFNCLOSE)(INT_PTR hf);
// The new position, or -1; seektype SEEK_SET, SEEK_CUR or SEEK_END.
typedef LONG (*PFNSEEK)(INT_PTR hf, LONG dist, int seektype);
typedef INT_PTR (*PFNFDINOTIFY)(FDINOTIFICATIONTYPE fdint, PFDINOTIFICATION pfdin);
typedef int (*PFNFDIDECRYPT)(void *pfdid);

// Null on failure, with perf filled.
HFDI FDICreate(PFNALLOC pfnalloc, PFNFREE pfnfree, PFNOPEN pfnopen, PFNREAD pfnread, PFNWRITE pfnwrite,
               PFNCLOSE pfnclose, PFNSEEK pfnseek, int cpuType, PERF perf);
// Reads the headers of the file open as hf from its start; TRUE and pfdici filled when it is a
// cabinet. Not a cabinet is FALSE without an error; a failed read is FALSE with one.
BOOL FDIIsCabinet(HFDI hfdi, INT_PTR hf, PFDICABINETINFO pfdici);
// Extracts every file of the cabinet pszCabPath + pszCabinet in its order. Decryption is not
// served (pfnfdid must be null). FALSE with the context's error record filled on failure.
BOOL FDICopy(HFDI hfdi, char *pszCabinet, char *pszCabPath, int flags, PFNFDINOTIFY pfnfdin, PFNFDIDECRYPT pfnfdid,
             void *pvUser);
BOOL FDIDestroy(HFDI hfdi);
