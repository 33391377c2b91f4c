// MDibList: an ordered list of bitmaps, read and written as one block (the frames of an
// animation): a count, then each bitmap's payload without chunk headers. The list holds one
// reference on each bitmap and releases them when emptied or destroyed.
#pragma once

#include "MObject.h"

#include <vector>

class MIDib;

class MDibList : public MObject
{
  public:
    static MClassRecord s_Class;

    MDibList();
    ~MDibList() override;

    const MClassRecord *GetRuntimeClass() const override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    // Empties the list, then reads size bytes of frames; each made by record (asked for MIID_DIB)
    // when given, else a plain MDib. The bytes read, or -1 (logged) with the frames read so far.
    virtual int32_t ReadFrames(MStream *stream, int32_t size, const MClassRecord *record = nullptr);

    void Clear();
    int32_t GetCount() const;
    // Borrowed.
    MIDib *GetAt(int32_t index) const;
    // Takes a reference of its own.
    void Append(MIDib *dib);

  private:
    std::vector<MIDib *> m_Frames;
};
