// WQMsgBlob: a block of bytes as a member field; on the wire a 32-bit byte count and the bytes.
#pragma once

#include "WQMsgField.h"

class WQMsgBlob final : public WQMsgField
{
  public:
    WQMsgBlob();
    WQMsgBlob(const WQMsgBlob &) = delete; // a blob is never copied
    WQMsgBlob &operator=(const WQMsgBlob &) = delete;
    ~WQMsgBlob();

    uint8_t *GetData() const
    {
        return m_pData;
    }
    uint32_t GetSize() const
    {
        return m_nSize;
    }
    // Frees the block; the field is then empty (null block, size 0), however often it is called.
    void Clear();
    // Gives the field a block of nSize bytes (a new one when the size changes) and copies them
    // from pSrc when it is not null; pSrc may point into the field's own block. When the block
    // cannot be allocated the field is left empty.
    void Assign(const void *pSrc, uint32_t nSize);

    int Write(IWQStream *pStream) const override;
    // Clears the field first. A size the stream cannot deliver fails before anything is
    // allocated, leaving the field empty.
    int Read(IWQStream *pStream) override;
    void Dump() const override;

  private:
    uint8_t *m_pData;
    uint32_t m_nSize;
};
