/*
 * Writes and reads a list of bitmaps as a count followed by the bitmaps' payloads back to back. No
 * lengths are stored between frames, so reading relies on each bitmap reporting how many bytes it
 * used, and one bad frame ends the read. Each pointer in the list stands for one reference: Append
 * adds its own, ReadFrames keeps the one that came with creation, and Clear gives them back.
 */
#include "MDibList.h"

#include "KoLogger3.h"
#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MDib.h"
#include "MFileDescriptorStream.h"

namespace
{
MObject *CreateDibList()
{
    return new MDibList;
}

int32_t Refused(const char *why)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Bitmap list: %s\n", why);
    return -1;
}

// The smallest payload a bitmap can have: its header fields and key.
constexpr int32_t MIN_FRAME_BYTES = 40;
} // namespace

MClassRecord MDibList::s_Class("MDibList", &MObject::s_Class, CreateDibList, 0, MClassRecord::REGISTER_LATER);

MDibList::MDibList() = default;

MDibList::~MDibList()
{
    Clear();
}

const MClassRecord *MDibList::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MDibList::WritePayload(MFileDescriptorStream *stream)
{
    if (!stream || !stream->CanWrite())
        return 0;
    MBufferedStream out(stream, 0);
    const int32_t count = GetCount();
    if (out.Write(&count, sizeof(count)) != static_cast<int32_t>(sizeof(count)))
        return -1;
    int32_t total = sizeof(count);
    for (MIDib *frame : m_Frames)
    {
        // WritePayloadTo belongs to MDib and not to the interface, so another kind of bitmap fails
        // the write, after the count and earlier frames were written.
        MIObject *object = MDynamicCast(frame, &MDib::s_Class);
        if (!object)
            return -1;
        int32_t written = static_cast<MDib *>(object)->WritePayloadTo(&out);
        if (written < 0)
            return -1;
        total += written;
    }
    return total;
}

int32_t MDibList::ReadFrames(MStream *stream, int32_t size, const MClassRecord *record)
{
    if (!stream || !stream->CanRead())
        return 0;
    Clear();
    int32_t count = 0;
    if (size < static_cast<int32_t>(sizeof(count)) || stream->Read(&count, sizeof(count)) != sizeof(count))
        return Refused("the count is cut off");
    int32_t left = size - static_cast<int32_t>(sizeof(count));
    // Dividing avoids the overflow that count times 40 could give. With size 100, 96 bytes are
    // left and 96 / 40 is 2, so a count of 3 is refused before a frame is made.
    if (count < 0 || count > left / MIN_FRAME_BYTES)
        return Refused("the count does not fit in the bytes left");
    for (int32_t i = 0; i < count; ++i)
    {
        void *made = nullptr;
        MIDib *dib = nullptr;
        if (record && record->CreateInstance(&MIID_DIB, &made))
            dib = static_cast<MIDib *>(made);
        else if (!record)
            dib = new MDib;
        if (!dib)
            return Refused("a frame cannot be made");
        void *found = nullptr;
        int32_t used = -1;
        if (dib->QueryInterface(&MIID_OBJECT, &found))
        {
            used = static_cast<MIObject *>(found)->Read(stream, left);
            static_cast<MIObject *>(found)->Release();
        }
        // A frame that used no bytes also counts as failed; those already in the list stay there.
        if (used <= 0)
        {
            dib->Release();
            return Refused("a frame cannot be read");
        }
        m_Frames.push_back(dib); // the list keeps the creator's reference
        left -= used;
    }
    return size - left;
}

void MDibList::Clear()
{
    // The list is emptied before the first Release, so code run by a release finds no
    // half-released frames in it.
    std::vector<MIDib *> frames;
    frames.swap(m_Frames);
    for (MIDib *frame : frames)
        frame->Release();
}

int32_t MDibList::GetCount() const
{
    return static_cast<int32_t>(m_Frames.size());
}

MIDib *MDibList::GetAt(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_Frames[static_cast<size_t>(index)] : nullptr;
}

void MDibList::Append(MIDib *dib)
{
    if (!dib)
        return;
    dib->AddRef();
    m_Frames.push_back(dib);
}
