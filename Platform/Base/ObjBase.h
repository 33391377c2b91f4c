// The component-object run time the system calls: a thread's use of COM (CoInitialize and
// CoUninitialize, counted per thread) and CoCreateInstance of the in-process servers the platform
// registers. A server's library is loaded on the first instance asked of it, as COM loads a
// registered server, so a program that never asks for one never loads it.
#pragma once

#include "Platform/Base/ComBase.h"

#include <cstddef>

typedef GUID CLSID;
typedef const CLSID &REFCLSID;

#define CLSCTX_INPROC_SERVER 0x1
#define CLSCTX_INPROC_HANDLER 0x2
#define CLSCTX_LOCAL_SERVER 0x4
#define CLSCTX_ALL (CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER)

#define CLASS_E_NOAGGREGATION ((HRESULT)0x80040110L)
#define CLASS_E_CLASSNOTAVAILABLE ((HRESULT)0x80040111L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)
#define CO_E_NOTINITIALIZED ((HRESULT)0x800401F0L)
#define CO_E_DLLNOTFOUND ((HRESULT)0x800401F8L)
#define CO_E_ERRORINDLL ((HRESULT)0x800401F9L)

inline constexpr GUID IID_IClassFactory = {
    0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// What an in-process server hands out for each of its classes.
class IClassFactory : public IUnknown
{
  public:
    virtual HRESULT CreateInstance(IUnknown *outer, REFIID riid, void **object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};

// S_OK the first time on a thread, S_FALSE when the thread uses COM already; either is undone by
// one CoUninitialize.
HRESULT CoInitialize(LPVOID reserved);
// Ends one CoInitialize of the calling thread; a call without one changes nothing.
void CoUninitialize();
// Creates an object of a registered class (in-process servers only; no aggregation). Fails with
// CO_E_NOTINITIALIZED on a thread that has not initialised COM, REGDB_E_CLASSNOTREG for a class
// nobody registered, CO_E_DLLNOTFOUND when the server's library cannot be loaded, or the server's
// own failure.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID *object);

// The task allocator: memory that one side of an interface hands to the other to free.
LPVOID CoTaskMemAlloc(size_t bytes);
void CoTaskMemFree(LPVOID block);

// The entry an in-process server library exports: its class factory for a class.
typedef HRESULT (*LPFNGETCLASSOBJECT)(REFCLSID clsid, REFIID riid, LPVOID *object);
