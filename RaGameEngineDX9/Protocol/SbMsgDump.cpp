/*
 * Prints records and message bodies as text by walking tables of fields. DumpBody and DumpRecord
 * go through a table and hand each field's address to DumpField, which prints the name and then
 * the value or the array. DumpValue chooses the format by kind and returns to DumpRecord for a
 * nested structure, whose offsets count from its own start. The text leaves in small pieces and in
 * order, so a dump is complete only when its last piece is out.
 */
#include "SbMsgDump.h"

#include <cstring>

namespace SBMSG
{
PFNDUMPHOOKW g_pfnDumpHookW = nullptr;

namespace
{
// A piece that is its own format, as a hook sees it: enumerator names and the id and name pieces
// of the tables hold no per-cent sign.
void DumpPiece(const char *pszPiece, ...)
{
    // No arguments follow the piece, so a per cent sign in it would make the printer fetch one
    // that was not passed.
    va_list args;
    va_start(args, pszPiece);
    DumpVPrint(pszPiece, args);
    va_end(args);
}

template <class T> T Load(const unsigned char *p)
{
    // Copying the bytes works at an address that is not aligned for T, as packed records can have.
    T value;
    std::memcpy(&value, p, sizeof(T));
    return value;
}

void DumpValue(const unsigned char *p, const DUMP_FIELD &field)
{
    switch (field.kind)
    {
    case DK_INT32:
        DumpPrint("%d", Load<int32_t>(p));
        break;
    case DK_UINT16:
        DumpPrint("%d", static_cast<int>(Load<uint16_t>(p)));
        break;
    case DK_UINT8:
        DumpPrint("%d", static_cast<int>(Load<uint8_t>(p)));
        break;
    case DK_INT8:
        // The signed load matters: the byte 0xFF prints as -1 here and as 255 under DK_UINT8.
        DumpPrint("%d", static_cast<int>(Load<int8_t>(p)));
        break;
    case DK_FLOAT:
        DumpPrint("%f", static_cast<double>(Load<float>(p)));
        break;
    case DK_ENUM:
        // The table must set enumeration for this kind, and record for DK_RECORD; neither pointer
        // is checked.
        DumpEnum(Load<int32_t>(p), *field.enumeration);
        break;
    case DK_RECORD:
        DumpRecord(p, *field.record);
        break;
    case DK_OPAQUE:
    default:
        DumpPrint("<%s>", GetTypeName<void>());
        break;
    }
}
} // namespace

void DumpField(const void *pField, const DUMP_FIELD &field)
{
    const unsigned char *p = static_cast<const unsigned char *>(pField);
    // Zero marks a single value. A count of 1 is still an array and prints like " x[1]={ 5 }".
    if (field.count == 0)
    {
        DumpPrint(" %s=", field.name);
        DumpValue(p, field);
        return;
    }
    DumpPrint(" %s[%d]=", field.name, static_cast<int>(field.count));
    DumpPrint("{ ");
    for (unsigned int i = 0; i < field.count; ++i, p += field.elemSize)
    {
        DumpValue(p, field);
        DumpPrint(" ");
    }
    DumpPrint("}");
}

void DumpMember(const char *pszName, const IWQDumpable &member)
{
    DumpPrint(" %s=", pszName);
    member.Dump();
}

void DumpRecord(const void *pRecord, const DUMP_RECORD &record)
{
    const unsigned char *p = static_cast<const unsigned char *>(pRecord);
    DumpPiece(record.head);
    for (int i = 0; i < record.count; ++i)
        DumpField(p + record.fields[i].offset, record.fields[i]);
    DumpPrint(" }");
}

void DumpBody(const void *pBody, const char *pszIdPiece, const char *pszNamePiece, const DUMP_FIELD *pFields,
              int nFields)
{
    DumpPiece(pszIdPiece);
    DumpPiece(pszNamePiece);
    // The name piece of an empty body already carries its closing brace, and pBody is not used in
    // this case.
    if (nFields == 0)
        return;
    const unsigned char *p = static_cast<const unsigned char *>(pBody);
    for (int i = 0; i < nFields; ++i)
        DumpField(p + pFields[i].offset, pFields[i]);
    DumpPrint(" }");
}

void DumpEnum(int32_t value, const DUMP_ENUM &enumeration)
{
    // The first match wins when two enumerators share a value.
    for (int i = 0; i < enumeration.count; ++i)
    {
        if (enumeration.values[i].value == value)
        {
            DumpPiece(enumeration.values[i].name);
            return;
        }
    }
    DumpPiece("<unknow>");
}

int DumpVPrintW(const wchar_t *pszFormat, va_list args)
{
    // An installed hook replaces the output to stdout, and its result is passed on.
    if (g_pfnDumpHookW)
        return g_pfnDumpHookW(pszFormat, args);
    return std::vwprintf(pszFormat, args);
}

int DumpPrintW(const wchar_t *pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int result = DumpVPrintW(pszFormat, args);
    va_end(args);
    return result;
}
} // namespace SBMSG
