// The registry calls the system makes, on a store file of our own: HKEY_CURRENT_USER's keys as
// sections of the text file "registry.txt" in the user's config folder ($XDG_CONFIG_HOME/Sorbeting,
// or ~/.config/Sorbeting), and HKEY_CLASSES_ROOT's (the class registrations of outside components,
// empty unless written) in "classes.txt" beside it, in the same form. Values are REG_SZ (bytes of the system code page,
// as given) and REG_DWORD; key and value names are matched without regard to case (ASCII letters). Every call reads the
// file afresh, so what another program wrote is seen at once; a write replaces the file whole (a temporary file renamed
// over it) under a lock file, so readers never meet half a file and two writers never lose each other's values. A line
// of the file that cannot be read is skipped and named on the debugger output. Handles are owned by the caller until
// RegCloseKey.
//
// The file, one section per key, the path below HKEY_CURRENT_USER:
//     [Software\Quarnetz\Sorbeting]
//     "InstallPath"="/opt/sorbeting"
//     "Version"="1.0.0.1"
//     [Software\Quarnetz\Sorbeting\Patcher]
//     "Version"=dword:0000012c
// Texts and names escape '\' and '"' with a backslash and other control bytes as \xHH; '@' names
// the key's default value; lines starting with ';' are comments.
#pragma once

#include "Platform/Base/WinBase.h"

#include <string>

typedef struct HKEY__ *HKEY;
typedef HKEY *PHKEY;
typedef DWORD REGSAM;
typedef LONG LSTATUS;

#define HKEY_CLASSES_ROOT ((HKEY)(ULONG_PTR)((LONG)0x80000000))
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))

#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define KEY_CREATE_SUB_KEY 0x0004
#define KEY_ENUMERATE_SUB_KEYS 0x0008
#define KEY_NOTIFY 0x0010
#define KEY_CREATE_LINK 0x0020
#define KEY_READ 0x00020019
#define KEY_WRITE 0x00020006
#define KEY_EXECUTE KEY_READ
#define KEY_ALL_ACCESS 0x000F003F

#define REG_NONE 0
#define REG_SZ 1
#define REG_DWORD 4

#define REG_OPTION_NON_VOLATILE 0x00000000
#define REG_CREATED_NEW_KEY 0x00000001
#define REG_OPENED_EXISTING_KEY 0x00000002

#ifndef ERROR_NOT_SUPPORTED
#define ERROR_NOT_SUPPORTED 50L
#endif
#ifndef ERROR_BAD_PATHNAME
#define ERROR_BAD_PATHNAME 161L
#endif
#ifndef ERROR_MORE_DATA
#define ERROR_MORE_DATA 234L
#endif
#ifndef ERROR_CANTWRITE
#define ERROR_CANTWRITE 1013L
#endif

// ERROR_FILE_NOT_FOUND when the key does not exist (a key exists when it or a key below it has a
// section), ERROR_BAD_PATHNAME for an empty part or a control byte in the path, ERROR_INVALID_HANDLE
// for a handle that is not open. A null or empty subkey opens the key itself again.
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result);
// Opens the key, making it (and its parents) when missing; the disposition tells which. The class,
// options and security are ignored. ERROR_CANTWRITE when the store cannot be written.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options, REGSAM desired,
                        const LPSECURITY_ATTRIBUTES security, PHKEY result, LPDWORD disposition);
// The value's type and bytes (a REG_SZ with its terminating zero). Null data with a size asks only
// for the size. A buffer smaller than the value gives ERROR_MORE_DATA with the needed size and is
// left as it was; a missing value ERROR_FILE_NOT_FOUND; a key opened without KEY_QUERY_VALUE
// ERROR_ACCESS_DENIED.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD size);
// REG_SZ keeps the bytes before the first zero within size; REG_DWORD needs 4 bytes; other types
// give ERROR_NOT_SUPPORTED. A key opened without KEY_SET_VALUE gives ERROR_ACCESS_DENIED.
LSTATUS RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE *data, DWORD size);
LSTATUS RegCloseKey(HKEY key);

// Where the store file lives on this system.
std::string PlatformRegistryPath();
