// The field table of the protocol server: every message with its coding and, for a fixed body,
// its fields flattened (nested records with dots, record array elements with an index), as
// Tools/protocol/gen_fields.py generates it from the schema into SbMsgFieldTable.cpp.
#pragma once

#include <cstdint>

enum SB_CODING
{
    SB_CODING_FIXED,
    SB_CODING_EMPTY,
    SB_CODING_MARSHALLED
};

enum SB_FIELD_KIND
{
    SB_FIELD_INT,    // signed little-endian integer (enumerations too)
    SB_FIELD_UINT,   // unsigned little-endian integer
    SB_FIELD_FLOAT,  // 32-bit float
    SB_FIELD_TEXT16, // UTF-16 buffer of `count` units, ended by a zero unit
    SB_FIELD_TEXT8,  // narrow buffer of `count` bytes, ended by a zero byte
    SB_FIELD_BYTES,  // bytes without a printed form (byte arrays, dates, opaque values)
    SB_FIELD_RECORD  // a nested record as a whole; its fields follow with its name and a dot
};

struct SB_FIELD
{
    const char *name;
    uint32_t offset; // from the start of the body
    uint32_t width;  // bytes of one element
    uint32_t count;  // elements (text buffers: units)
    SB_FIELD_KIND kind;
};

struct SB_BODY
{
    uint16_t id;
    const char *name;
    SB_CODING coding;
    uint32_t size; // fixed bodies
    const SB_FIELD *fields;
    uint32_t fieldCount;
};

// Every message, ascending by id.
const SB_BODY *SbGetBodies(unsigned int *pnCount);

// By name ("MSG_TIME_NTF") or id; null when the catalogue has none.
const SB_BODY *SbFindBody(const char *pszName);
const SB_BODY *SbFindBodyById(uint16_t id);
const SB_FIELD *SbFindField(const SB_BODY *pBody, const char *pszName);
