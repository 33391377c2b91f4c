/*
 * Covers the COM calls of the platform layer: the count of CoInitialize calls each thread keeps,
 * the error CoCreateInstance gives for different failures, the lengths of BSTR strings and what
 * VariantClear releases. The count lives on beyond a single test, so a test that initialises COM
 * must give every call back; both the counting test and the creation test start from a thread with
 * no use of COM.
 */
#include "Platform/Base/ObjBase.h"
#include "Platform/Base/ObjBaseTesting.h"
#include "Platform/Base/OleAuto.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
const CLSID kNobodysClass = {0x12345678, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
// Gets registered below with a library that cannot be loaded, while kNobodysClass is not
// registered at all; the two must fail with different errors.
const CLSID kMissingServerClass = {0x12345678, 0x1111, 0x2222, {8, 7, 6, 5, 4, 3, 2, 1}};
} // namespace

TEST(ComApi, InitialisationIsCountedPerThreadAndAnUnmatchedUninitialiseChangesNothing)
{
    ASSERT_EQ(PlatformComInitCount(), 0);
    CoUninitialize();
    CoUninitialize();
    EXPECT_EQ(PlatformComInitCount(), 0);
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    // The second call answered S_FALSE but still counted, so it needs its own CoUninitialize.
    EXPECT_EQ(PlatformComInitCount(), 2);
    int otherThread = -1;
    std::thread([&] { otherThread = PlatformComInitCount(); }).join();
    EXPECT_EQ(otherThread, 0);
    CoUninitialize();
    CoUninitialize();
    // One more than the two calls that initialised: the count must stop at 0 and not reach -1.
    CoUninitialize();
    EXPECT_EQ(PlatformComInitCount(), 0);
    // After the count ran out the next call starts the thread's use again.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(ComApi, CreatingAnInstanceFailsWithTheReasonAndNoObject)
{
    // Starts as a non-null value, so the null seen afterwards must have been written by the
    // failing call.
    void *object = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(kNobodysClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    object = reinterpret_cast<void *>(1);
    EXPECT_EQ(CoCreateInstance(kNobodysClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    PlatformRegisterInprocServer(kMissingServerClass, "libNoSuchServerHere.so");
    EXPECT_EQ(CoCreateInstance(kMissingServerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              CO_E_DLLNOTFOUND);
    // The class is registered as an in-process server only, so asking for a local server finds no
    // class.
    EXPECT_EQ(CoCreateInstance(kMissingServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(kMissingServerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, nullptr), E_POINTER);
    CoUninitialize();
}

TEST(ComApi, StringsKeepTheirLengthAndEmbeddedNuls)
{
    const OLECHAR text[] = u"ab\0cd";
    BSTR counted = SysAllocStringLen(text, 5);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(SysStringLen(counted), 5u);
    EXPECT_EQ(std::u16string(counted, 5), std::u16string(text, 5));
    // The terminator follows the five counted units and is not part of the length.
    EXPECT_EQ(counted[5], 0);
    BSTR plain = SysAllocString(u"\uD55C\uAE00 title");
    EXPECT_EQ(SysStringLen(plain), 8u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    // With no source text the length still decides: the string has 3 units and starts with a NUL.
    BSTR empty = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(SysStringLen(empty), 3u);
    SysFreeString(counted);
    SysFreeString(plain);
    SysFreeString(empty);
    SysFreeString(nullptr);
}

TEST(ComApi, ClearingAValueFreesWhatItOwnsButNotWhatItPointsTo)
{
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(value.vt, VT_EMPTY);
    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(u"http://127.0.0.1/");
    EXPECT_EQ(VariantClear(&value), S_OK); // the leak checker sees the string freed
    EXPECT_EQ(value.vt, VT_EMPTY);
    VARIANT_BOOL cancel = VARIANT_FALSE;
    // VT_BYREF makes the value only point at the local variable, so clearing must leave that
    // variable as it is.
    value.vt = VT_BOOL | VT_BYREF;
    value.pboolVal = &cancel;
    *value.pboolVal = VARIANT_TRUE;
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(cancel, VARIANT_TRUE);
    EXPECT_EQ(VariantClear(nullptr), E_INVALIDARG);
}
