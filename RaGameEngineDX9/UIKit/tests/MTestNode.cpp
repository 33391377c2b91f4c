/*
 * Provides a small object tree for testing how chunks are read and written. Both registered
 * classes create the same node type and differ only in their record. While reading, a chunk of
 * either class becomes a child that reads itself in turn, and others are tried as properties.
 * WritePayload produces the same kinds of chunk, and Describe turns the tree into one string for
 * comparison.
 */
#include "MTestNode.h"

#include "MFileDescriptorStream.h"
#include "MStream.h"

int MTestNode::s_nAlive = 0;
int MTestNode::s_nMade = 0;

namespace
{
MObject *CreateNode()
{
    return new MTestNode(&MTestNode::Class());
}

MObject *CreateButton()
{
    return new MTestNode(&MTestNode::ButtonClass());
}
} // namespace

// The record is made on the first call and there is only one, so OnChildChunk can recognise the
// class by address.
MClassRecord &MTestNode::Class()
{
    static MClassRecord record("MTestNode", &MObject::s_Class, CreateNode, 0x7e000000);
    return record;
}

MClassRecord &MTestNode::ButtonClass()
{
    static MClassRecord record("MTestButton", &MObject::s_Class, CreateButton, 0x7e030000);
    return record;
}

MTestNode::~MTestNode()
{
    // Gives back the reference that m_Children holds on each child.
    for (MTestNode *child : m_Children)
        child->Release();
    --s_nAlive;
}

int32_t MTestNode::OnChildChunk(const MClassRecord *record, const MChunkHeader *header, MStream *stream, MIObject **out)
{
    // Only the test classes are children here. A kit class registered by another test in the same
    // process can share an id with a test property (MDib is 0x20): such a chunk is the property.
    if (record != &Class() && record != &ButtonClass())
        return OnUnknownChunk(header, stream);
    // Counted after the diversion above, because OnUnknownChunk counts its own calls.
    ++m_nHooks;
    MIObject *child = nullptr;
    if (!CreateInstance(record, &child))
        return -2;
    m_Children.push_back(static_cast<MTestNode *>(child));
    // The list and the caller's out pointer each need a reference; the destructor releases the
    // list's.
    child->AddRef();
    *out = child;
    // The header's size includes its own 8 bytes, so the child gets the rest.
    return child->Read(stream, static_cast<int32_t>(header->size) - 8);
}

int32_t MTestNode::OnUnknownChunk(const MChunkHeader *header, MStream *stream)
{
    ++m_nHooks;
    if (header->classId == 0x10)
        return stream->ReadLine(m_Name);
    if (header->classId == 0x20)
    {
        char bytes[2];
        // At most two bytes are read: size 9 gives one, size 10 or more gives two.
        int32_t n = stream->Read(bytes, header->size - 8 < 2 ? static_cast<int32_t>(header->size - 8) : 2);
        m_Short.assign(bytes, n > 0 ? static_cast<size_t>(n) : 0);
        return n;
    }
    return -2;
}

// Empty properties write no chunk, and a child that fails ends the writing with -1.
int32_t MTestNode::WritePayload(MFileDescriptorStream *stream)
{
    int32_t total = 0;
    if (m_Name.GetLength() > 0)
        total += WriteStringChunk(stream, 0x10, m_Name);
    if (!m_Short.empty())
        total += WriteChunk(stream, 0x20, m_Short.data(), static_cast<int32_t>(m_Short.size()));
    for (MTestNode *child : m_Children)
    {
        int32_t n = static_cast<MIObject *>(child)->Write(stream, 0);
        if (n < 0)
            return -1;
        total += n;
    }
    return total;
}

// A node named "a" with "xy" and one empty button gives "MTestNode(a,xy,MTestButton(,))".
std::string MTestNode::Describe() const
{
    std::string text = std::string(static_cast<const char *>(m_pRecord->name)) + "(" +
                       static_cast<const char *>(m_Name) + "," + m_Short;
    for (const MTestNode *child : m_Children)
        text += "," + child->Describe();
    return text + ")";
}
