// The printers behind the message and structure dumps. A dump is a sequence of DumpPrint pieces
// on one line: the generated dumpers describe plain records and fixed bodies as tables of fields
// (name, offset, printed kind) that DumpRecord and DumpBody walk, and call DumpField and
// DumpMember field by field for the records that hold member fields.
#pragma once

#include "IWQDumpable.h"
#include "WQDump.h"

#include <cstdarg>
#include <cstdint>
#include <cwchar>

namespace SBMSG
{
// How a field's value prints.
enum DUMP_KIND : uint8_t
{
    DK_INT32,  // "%d"
    DK_UINT16, // "%d", zero-extended
    DK_UINT8,  // "%d", zero-extended
    DK_INT8,   // "%d", sign-extended
    DK_FLOAT,  // "%f"
    DK_OPAQUE, // "<%s>" with the type name: every type without a printer
    DK_ENUM,   // the enumerator's name
    DK_RECORD, // the structure's own dump
};

struct DUMP_ENUM_VALUE
{
    int32_t value;
    const char *name;
};

struct DUMP_ENUM
{
    const DUMP_ENUM_VALUE *values;
    int count;
};

struct DUMP_FIELD;

// A plain structure: its opening piece ("NAME {") and its fields in declaration order.
struct DUMP_RECORD
{
    const char *head;
    const DUMP_FIELD *fields;
    int count;
};

struct DUMP_FIELD
{
    const char *name;
    uint32_t offset;   // from the start of the record (tables of plain records and fixed bodies)
    uint16_t count;    // 0 for a single value, else the declared length of a fixed array
    uint16_t elemSize; // bytes from one array element to the next
    DUMP_KIND kind;
    const DUMP_RECORD *record;
    const DUMP_ENUM *enumeration;
};

// Prints " name=" and the value at pField, or " name[n]=" and the whole array.
void DumpField(const void *pField, const DUMP_FIELD &field);
// Prints " name=" and the member field's own dump.
void DumpMember(const char *pszName, const IWQDumpable &member);
// Prints a plain structure: "NAME {", its fields, " }".
void DumpRecord(const void *pRecord, const DUMP_RECORD &record);
// Prints a message body: the id piece ("30404|"), the name piece ("NAME| {", or "NAME| {}" for an
// empty body), then the fields and " }" when there are any.
void DumpBody(const void *pBody, const char *pszIdPiece, const char *pszNamePiece, const DUMP_FIELD *pFields,
              int nFields);
// Prints the enumerator's name, or "<unknow>", as one piece.
void DumpEnum(int32_t value, const DUMP_ENUM &enumeration);

// A fixed array: "{ ", each element and a blank, "}". Elements print as list elements do.
template <class T> void DumpArray(const T *pFirst, int nCount)
{
    DumpPrint("{ ");
    for (int i = 0; i < nCount; ++i)
    {
        WQDumpElement(pFirst[i]);
        DumpPrint(" ");
    }
    DumpPrint("}");
}

// The wide counterparts of DumpPrint and its hook; nothing prints through them.
typedef int (*PFNDUMPHOOKW)(const wchar_t *pszFormat, va_list args);
extern PFNDUMPHOOKW g_pfnDumpHookW;
int DumpVPrintW(const wchar_t *pszFormat, va_list args);
int DumpPrintW(const wchar_t *pszFormat, ...);
} // namespace SBMSG
