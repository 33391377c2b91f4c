// The multimedia timer of Windows, and its multimedia file I/O: RIFF files read by chunk from a
// file (buffered) or from memory (the "MEM " procedure), with direct access to the I/O buffer.
// The files are outside input: chunk sizes are checked against the file and the parent chunk.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <cstddef>

// Milliseconds on the same clock as GetTickCount (so the fake clock of the tests moves it too),
// wrapping at 2^32.
DWORD timeGetTime();

// ---- multimedia file I/O (Platform/Files/MmioFile.cpp) ------------------------------------------

typedef DWORD FOURCC;
typedef struct HMMIO__ *HMMIO;
typedef char *HPSTR;
typedef LRESULT (*LPMMIOPROC)(LPSTR message, UINT command, LPARAM param1, LPARAM param2);

#define mmioFOURCC(a, b, c, d)                                                                                         \
    ((FOURCC)(BYTE)(a) | ((FOURCC)(BYTE)(b) << 8) | ((FOURCC)(BYTE)(c) << 16) | ((FOURCC)(BYTE)(d) << 24))
#define FOURCC_RIFF mmioFOURCC('R', 'I', 'F', 'F')
#define FOURCC_LIST mmioFOURCC('L', 'I', 'S', 'T')
#define FOURCC_MEM mmioFOURCC('M', 'E', 'M', ' ')

#define MMIO_READ 0x00000000
#define MMIO_ALLOCBUF 0x00010000
#define MMIO_FINDCHUNK 0x0010
#define MMIO_FINDRIFF 0x0020
#define MMIO_FINDLIST 0x0040

#define MMSYSERR_NOERROR 0
#define MMIOERR_FILENOTFOUND 257
#define MMIOERR_OUTOFMEMORY 258
#define MMIOERR_CANNOTOPEN 259
#define MMIOERR_CANNOTREAD 261
#define MMIOERR_CANNOTSEEK 263
#define MMIOERR_CHUNKNOTFOUND 265
#define MMIOERR_UNBUFFERED 266

typedef struct _MMIOINFO
{
    DWORD dwFlags;
    FOURCC fccIOProc; // FOURCC_MEM with pchBuffer and cchBuffer: read from that memory
    LPMMIOPROC pIOProc;
    UINT wErrorRet;
    HANDLE htask;
    LONG cchBuffer;
    HPSTR pchBuffer;
    HPSTR pchNext;    // the next byte to read
    HPSTR pchEndRead; // past the last byte read into the buffer
    HPSTR pchEndWrite;
    LONG lBufOffset; // the file offset of pchBuffer
    LONG lDiskOffset;
    DWORD adwInfo[3];
    DWORD dwReserved1;
    DWORD dwReserved2;
    HMMIO hmmio;
} MMIOINFO, *LPMMIOINFO;

typedef struct _MMCKINFO
{
    FOURCC ckid;
    DWORD cksize;
    FOURCC fccType;     // of RIFF and LIST chunks
    DWORD dwDataOffset; // the file offset of the chunk's data
    DWORD dwFlags;
} MMCKINFO, *LPMMCKINFO;

// Reading only. A file is read through a buffer of 8 KB; memory is its own buffer (the caller
// keeps it alive). Null on failure, with the reason in info->wErrorRet when info is given.
HMMIO mmioOpenA(LPSTR name, LPMMIOINFO info, DWORD flags);
UINT mmioClose(HMMIO file, UINT flags);
// The bytes read (fewer at the end), or -1.
LONG mmioRead(HMMIO file, HPSTR buffer, LONG count);
// SEEK_SET, SEEK_CUR or SEEK_END; the new offset, or -1 outside the file.
LONG mmioSeek(HMMIO file, LONG offset, int origin);
// Into the next chunk (within parent when given) or, with a FIND flag, the next one of the id (and
// form type for RIFF and LIST) found. A chunk whose size runs past its parent or the file is not
// entered: MMIOERR_CHUNKNOTFOUND.
UINT mmioDescend(HMMIO file, LPMMCKINFO chunk, const MMCKINFO *parent, UINT flags);
// To the end of the chunk (and its pad byte).
UINT mmioAscend(HMMIO file, LPMMCKINFO chunk, UINT flags);
// Direct access: the buffer's pointers; the caller reads from pchNext to pchEndRead, calls
// mmioAdvance for more (MMIO_READ) and hands the pointers back with mmioSetInfo.
UINT mmioGetInfo(HMMIO file, LPMMIOINFO info, UINT flags);
UINT mmioSetInfo(HMMIO file, const MMIOINFO *info, UINT flags);
UINT mmioAdvance(HMMIO file, LPMMIOINFO info, UINT flags);

// ---- wave formats --------------------------------------------------------------------------------

#define WAVE_FORMAT_PCM 1

// The "fmt " chunk of a wave file as read in place; cbSize extra bytes may follow it.
#pragma pack(push, 1)
typedef struct tWAVEFORMATEX
{
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
} WAVEFORMATEX, *LPWAVEFORMATEX;
#pragma pack(pop)
typedef const WAVEFORMATEX *LPCWAVEFORMATEX;
static_assert(sizeof(WAVEFORMATEX) == 18);
static_assert(offsetof(WAVEFORMATEX, nSamplesPerSec) == 4);
static_assert(offsetof(WAVEFORMATEX, nBlockAlign) == 12);
static_assert(offsetof(WAVEFORMATEX, wBitsPerSample) == 14);
static_assert(offsetof(WAVEFORMATEX, cbSize) == 16);
