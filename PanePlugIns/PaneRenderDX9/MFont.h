// MFont: the abstract font resource of the kit (its description: face, height, width and a
// stored-only reserved word) with the font interface (MIID_FONT), the resource interface and the
// one-property interface (MIID_PROPERTIES, "Font"). It reads and writes its description as its
// payload. The drawing font behind it is a subclass's (MFontDx).
#pragma once

#include "MIBase2D.h"
#include "MIFont.h"
#include "MResource.h"

#include "Platform/Direct3D9/D3D9.h"

class MFont : public MResource, public MIFont, public MIProperties
{
  public:
    static MClassRecord s_Class;
    // What the property interface takes as a description's size, whatever the build's is.
    static constexpr int32_t DESC_PROPERTY_SIZE = 12;
    static constexpr int32_t DESC_PROPERTY_TYPE = 12;

    MFont();
    ~MFont() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    // Resource name, face (each with its NUL), height, width, reserved; -1 (logged) when cut off.
    int32_t ReadChildren(MStream *stream, int32_t size) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    // Releases what the description was drawn with before, keeping it when the new one fails.
    virtual HRESULT CreateFont(IDirect3DDevice9 *device, const MFontDesc *desc) = 0;

    void GetName(MString *out) override;
    void SetName(const char *name) override;
    MFontDesc *GetDesc() override;

    int32_t GetPropertyCount() override;
    bool GetPropertyInfo(int32_t index, MString *name, int32_t *type, int32_t *flags) override;
    bool AccessProperty(int32_t index, int32_t op, int32_t size, void *value) override;

  protected:
    MFontDesc m_Desc; // face, height, width
    int32_t m_nReserved = 0;
};
