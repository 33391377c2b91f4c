// MPage: one loaded UI page, the data node a page file (".mpd") is read into. It owns the
// top-level controls (its node collection) and the page's resources, embeds the page context
// every control of the page reaches (focus, capture, hover, text-input object), draws its
// controls and routes input to them. The context shares the page's reference count, and every
// control holds a reference on it, so the owner calls ReleaseCollections before its last Release.
// The page has no class id of its own: it is written as, and read from, an MData chunk.
#pragma once

#include "MData.h"
#include "MIBase2D.h"
#include "MPageContext.h"

class MStream;

class MPage : public MData, public MIInput
{
  public:
    static MClassRecord s_Class; // "MPage", base MData, no class id

    MPage();
    ~MPage() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    int32_t Write(MFileDescriptorStream *stream, uint32_t classId) override;
    // A chunk of an unregistered subclass: built as its family's class, keeping the subclass.
    int32_t OnFallbackChunk(const MChunkHeader *header, MStream *stream) override;
    // Both collections, then focus, capture, slot A, text input and hover.
    void ReleaseCollections() override;
    bool AttachResources(MIUnknown *services, int32_t flag) override;
    // Into the page context, then under the loading parent or at the end of the page's nodes.
    void AddNode(MINode *node) override;

    // Each top-level node once, 2D ones through the services' 2D renderer.
    virtual void Draw(MIUnknown *services);
    virtual void BroadcastValue(int32_t value);
    virtual void Tick(float elapsed);
    // The text-input object switched by value and handed to the focus's text listener.
    virtual void ActivateTextInput(int32_t value);
    // One MData chunk; its top-level nodes under parent when given. True when it read whole.
    virtual bool LoadFromStream(MStream *stream, MINode *parent);
    bool LoadFromFile(const char *path, MIUnknown *services, MINode *parent);
    // The first top-level 2D object, borrowed; null when there is none or it is no 2D object.
    MIBase2D *GetFirstChild();
    // Borrowed.
    MIPageContext *GetPageContext();

    // Keys and the wheel go to the focus, the mouse to every top-level node.
    void KeyInput(int32_t key, uint32_t flags) override;
    bool MouseMove(const POINT *pt, int32_t buttons) override;
    bool LButtonDown(const POINT *pt) override;
    bool LButtonUp(const POINT *pt) override;
    bool LButtonDblClk(const POINT *pt) override;
    bool RButtonDown(const POINT *pt) override;
    bool RButtonUp(const POINT *pt) override;
    bool MouseWheel(const POINT *pt, int32_t value) override;

  private:
    // The embedded context: its count is the page's, and the page makes its objects.
    class Context : public MPageContext
    {
      public:
        explicit Context(MPage *page);
        int32_t AddRef() override;
        int32_t Release() override;
        bool QueryInterface(const MInterfaceID *id, void **out) override;
        bool CreateObject(const uint32_t *classId, const MInterfaceID *iid, void **out) override;
        MIResources *GetResources() override;
        bool LoadFromFile(const char *path, MIUnknown *services, MINode *parent) override;

      private:
        MPage *m_pPage;
    };

    bool ToEveryNode(bool (*event)(MIInput *, const POINT *, int32_t), const POINT *pt, int32_t value);
    MIInput *FocusInput();

    Context m_Context;
    MINode *m_pLoadingParent;
};

// Loads a page file: a new page with one reference for the caller, or null (logged with the path
// and the reason). A page that fails half way is returned with what was read, unbound; whole, when
// given, tells whether the page read whole. services may be null; else the page's resources are
// attached through them.
MPage *MLoadPageFile(const char *path, MIUnknown *services, bool *whole = nullptr);
