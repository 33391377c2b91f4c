// A kit class of the tests' own that reads and writes chunk trees: a name property (id 0x10,
// read as a line), a short property (id 0x20, of which it consumes at most two bytes) and child
// objects of any registered class, kept in order. Its records are registered with test ids.
#pragma once

#include "MChunkHeader.h"
#include "MClassRecord.h"
#include "MObject.h"
#include "MString.h"

#include <string>
#include <vector>

class MTestNode : public MObject
{
  public:
    static MClassRecord &Class();       // "MTestNode", 0x7e000000
    static MClassRecord &ButtonClass(); // "MTestButton", 0x7e030000 (a family of its own: no kit class uses it)
    static int s_nAlive;
    static int s_nMade;

    explicit MTestNode(const MClassRecord *record) : m_pRecord(record)
    {
        ++s_nAlive;
        ++s_nMade;
    }
    ~MTestNode() override;

    const MClassRecord *GetRuntimeClass() const override
    {
        return m_pRecord;
    }
    int32_t OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream,
                         MIObject **out) override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    void OnLoaded() override
    {
        ++m_nLoaded;
    }
    int32_t WritePayload(MFileDescriptorStream *stream) override;

    // The tree as text: name, short property and children, for comparing two trees.
    std::string Describe() const;

    const MClassRecord *m_pRecord;
    MString m_Name;
    std::string m_Short;
    std::vector<MTestNode *> m_Children; // one reference each
    int m_nHooks = 0;
    int m_nLoaded = 0;
};
