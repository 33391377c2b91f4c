/*
 * Loads a page of nodes from a chunk stream, draws it and passes time and input on to the nodes.
 * Loading checks the top chunk's header, reads the payload and binds the page after a good read;
 * the file loaders then attach the services. Drawing, ticking and most mouse events walk a counted
 * copy of the node list, while keys and the wheel go to the focus control alone. That focus and
 * the hover control live in the embedded Context, which shares the page's reference count.
 */
#include "MPage.h"

#include "KoLogger3.h"
#include "MBase2D.h"
#include "MClassRecord.h"
#include "MFileStream.h"
#include "MIDrawable3D.h"
#include "MIIme.h"
#include "MRenderer.h"

#include <vector>

namespace
{
MObject *CreatePage()
{
    return new MPage;
}

void LogPageError(const char *path, const char *reason)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Page file %s: %s\n", path ? path : "(null)", reason);
}

// The top chunk's header when it names a kind of MData; null record otherwise, with the reason.
const char *ReadPageHeader(MStream *stream, int32_t *payload)
{
    // The text returned is the reason for refusing the chunk; null means that the header is good.
    MClassRecord *record = nullptr;
    if (ReadChunkHeader(stream, &record, payload) != static_cast<int32_t>(sizeof(MChunkHeader)))
        return "no chunk header";
    if (!record)
        return "the top chunk's class is not registered";
    if (!record->IsKindOf(&MData::s_Class))
        return "the top chunk is not a data node";
    return nullptr;
}

// Every node of the list that answers id, each with one reference: handlers may change the list.
template <typename T> std::vector<T *> Members(MINode *nodes, const MInterfaceID &id)
{
    // The caller must release each element once, which the loops below do at the end of every
    // round.
    std::vector<T *> members;
    if (!nodes)
        return members;
    MPOSITION end = nodes->End();
    for (MPOSITION p = nodes->Begin(); p && p != end; nodes->Next(p))
    {
        void *found = nullptr;
        if (nodes->Get(p, &id, &found))
            members.push_back(static_cast<T *>(found));
    }
    return members;
}
} // namespace

MClassRecord MPage::s_Class("MPage", &MData::s_Class, CreatePage, 0, MClassRecord::REGISTER_LATER);

MPage::MPage() : m_Context(this), m_pLoadingParent(nullptr)
{
}

MPage::~MPage()
{
    // The field is emptied before the release, so code set off by it finds no parent here.
    if (MINode *parent = m_pLoadingParent)
    {
        m_pLoadingParent = nullptr;
        parent->Release();
    }
}

int32_t MPage::AddRef()
{
    return MData::AddRef();
}

int32_t MPage::Release()
{
    return MData::Release();
}

bool MPage::QueryInterface(const MInterfaceID *id, void **out)
{
    // The ids below are compared by value, so a null id has to be turned away first.
    if (!id)
        return false;
    // This interface belongs to a member, not to a base of the page, but its AddRef and Release
    // count on the page.
    if (*id == MIID_PAGE_CONTEXT)
        return Answer(static_cast<MIPageContext *>(&m_Context), out);
    if (*id == MIID_INPUT)
        return Answer(static_cast<MIInput *>(this), out);
    return MData::QueryInterface(id, out);
}

const MClassRecord *MPage::GetRuntimeClass() const
{
    return &s_Class;
}

int32_t MPage::Write(MFileDescriptorStream *stream, uint32_t classId)
{
    // The page's own record has class id 0, so MData's id is written unless the caller names one.
    // ReadPageHeader asks for a kind of MData, not for MPage.
    return MData::Write(stream, classId ? classId : MData::s_Class.classId);
}

int32_t MPage::OnFallbackChunk(const MChunkHeader *header, MStream *stream)
{
    // Works as MObject's version does, but also tells the control which id it was read under. A
    // chunk 0x01020003 is built from the record of 0x01020000, and SetSubclassID then receives
    // 0x01020003.
    const MClassRecord *family = MClassRecord::FindClassByID(header->classId & 0xffff0000u);
    if (!family)
        return -2;
    MIObject *out = nullptr;
    int32_t result = OnChildChunk(family, header, stream, &out);
    if (!out)
        return result;
    void *control = nullptr;
    if (out->QueryInterface(&MIID_PARENT, &control))
    {
        static_cast<MIBase2D *>(control)->SetSubclassID(header->classId);
        static_cast<MIBase2D *>(control)->Release();
    }
    out->Release();
    return result;
}

void MPage::ReleaseCollections()
{
    // The base releases its collections while the context handed out in AddNode is still open.
    MData::ReleaseCollections();
    m_Context.CloseContext();
}

bool MPage::AttachResources(MIUnknown *services, int32_t flag)
{
    if (!MData::AttachResources(services, flag))
        return false;
    if (MINode *nodes = GetNodes())
        nodes->ResetResources();
    return true;
}

void MPage::AddNode(MINode *node)
{
    if (!node)
        return;
    void *control = nullptr;
    // The context is set before the node is inserted, so a control already has it when it joins
    // the list. Nodes that do not answer MIID_PARENT go in without one.
    if (node->QueryInterface(&MIID_PARENT, &control))
    {
        static_cast<MIBase2D *>(control)->SetPageContext(&m_Context);
        static_cast<MIBase2D *>(control)->Release();
    }
    // During a LoadFromStream call with a parent, nodes are appended to that parent instead of the
    // page's own collection.
    if (m_pLoadingParent)
        m_pLoadingParent->Insert(m_pLoadingParent->End(), node);
    else
        MData::AddNode(node);
}

void MPage::Draw(MIUnknown *services)
{
    MINode *nodes = GetNodes();
    if (!nodes)
        return;
    void *found = nullptr;
    // Either renderer may be missing, and then the nodes that need it are passed over. Both are
    // counted references, given back at the end.
    MRenderer *renderer2D = nullptr;
    MIUnknown *renderer3D = nullptr;
    if (services && services->QueryInterface(&MIID_RENDERER_2D, &found))
        renderer2D = static_cast<MRenderer *>(found);
    if (services && services->QueryInterface(&MIID_RENDERER_3D, &found))
        renderer3D = static_cast<MIUnknown *>(found);
    const POINT origin = {0, 0};
    for (MUnknown *node : Members<MUnknown>(nodes, MIID_NULL))
    {
        // The 2D interface is asked for first, so a node that answers both is drawn in 2D only.
        // The reference is given back whether or not there was a renderer.
        if (node->QueryInterface(&MIID_PARENT, &found))
        {
            if (renderer2D)
                static_cast<MIBase2D *>(found)->Draw(renderer2D, &origin);
            static_cast<MIBase2D *>(found)->Release();
        }
        else if (node->QueryInterface(&MIID_DRAWABLE_3D, &found))
        {
            if (renderer3D)
                static_cast<MIDrawable3D *>(found)->Draw3D(renderer3D);
            static_cast<MIDrawable3D *>(found)->Release();
        }
        node->Release();
    }
    if (renderer2D)
        renderer2D->Release();
    if (renderer3D)
        renderer3D->Release();
}

void MPage::BroadcastValue(int32_t value)
{
    // The copy's reference keeps each node alive until its turn, even when an earlier handler took
    // it out of the list; such a node still gets the call.
    for (MINode *node : Members<MINode>(GetNodes(), MIID_NODE))
    {
        node->BroadcastValue(value);
        node->Release();
    }
}

void MPage::Tick(float elapsed)
{
    for (MINode *node : Members<MINode>(GetNodes(), MIID_NODE))
    {
        node->Tick(elapsed);
        node->Release();
    }
}

void MPage::ActivateTextInput(int32_t value)
{
    MIIme *ime = m_Context.GetTextInput();
    if (!ime)
        return;
    // Held across the calls below, which may run a control's code.
    ime->AddRef();
    ime->AssociateContext(value != 0);
    void *listener = nullptr;
    MIBase2D *focus = m_Context.GetFocus();
    // The focus control receives the ime whatever the value is; zero changes only the argument of
    // AssociateContext.
    if (focus && focus->QueryInterface(&MIID_TEXT_LISTENER, &listener))
    {
        static_cast<MITextListener *>(listener)->AttachIme(ime);
        static_cast<MITextListener *>(listener)->Release();
    }
    ime->Release();
}

bool MPage::LoadFromStream(MStream *stream, MINode *parent)
{
    int32_t payload = 0;
    // Takes the header off the stream, since Read expects to start at the payload.
    if (ReadPageHeader(stream, &payload))
        return false;
    // The new parent is counted before the old one is released, so passing the same node again
    // cannot free it in between.
    if (parent)
        parent->AddRef();
    if (m_pLoadingParent)
        m_pLoadingParent->Release();
    m_pLoadingParent = parent;
    AddRef(); // a node's handler may drop the caller's reference
    // A result of 0, as an empty payload gives, counts as not loaded here.
    bool loaded = static_cast<MIObject *>(this)->Read(stream, payload) >= 1;
    if (loaded)
    {
        EnsureCollections();
        Bind();
    }
    // The field is read again instead of using the argument: a nested load on this page would
    // already have released that parent and cleared the field.
    if (MINode *held = m_pLoadingParent)
    {
        m_pLoadingParent = nullptr;
        held->Release();
    }
    // May drop the last reference, so only the local result is used after it.
    Release();
    return loaded;
}

bool MPage::LoadFromFile(const char *path, MIUnknown *services, MINode *parent)
{
    MFileStream file;
    if (!path || !file.Open(path, 1))
    {
        LogPageError(path, "the file does not open");
        return false;
    }
    bool loaded = LoadFromStream(&file, parent);
    if (loaded)
        AttachResources(services, 0);
    else
        LogPageError(path, "the page did not read whole");
    file.Close();
    return loaded;
}

MIBase2D *MPage::GetFirstChild()
{
    MINode *nodes = GetNodes();
    if (!nodes || nodes->GetCount() == 0)
        return nullptr;
    void *found = nullptr;
    // Only the first node is looked at: when it is not a control the answer is null, even if a
    // later one is.
    if (!nodes->Get(nodes->Begin(), &MIID_PARENT, &found))
        return nullptr;
    auto *child = static_cast<MIBase2D *>(found);
    child->Release(); // lent: the node collection holds it
    return child;
}

MIPageContext *MPage::GetPageContext()
{
    return &m_Context;
}

MIInput *MPage::FocusInput()
{
    // A non-null result carries a reference, which KeyInput and MouseWheel release after the call.
    MIBase2D *focus = m_Context.GetFocus();
    void *input = nullptr;
    if (!focus || !focus->QueryInterface(&MIID_INPUT, &input))
        return nullptr;
    return static_cast<MIInput *>(input);
}

void MPage::KeyInput(int32_t key, uint32_t flags)
{
    if (MIInput *input = FocusInput())
    {
        input->KeyInput(key, flags);
        input->Release();
    }
}

bool MPage::MouseWheel(const POINT *pt, int32_t value)
{
    MIInput *input = FocusInput();
    if (!input)
        return false;
    bool taken = input->MouseWheel(pt, value);
    input->Release();
    return taken;
}

bool MPage::ToEveryNode(bool (*event)(MIInput *, const POINT *, int32_t), const POINT *pt, int32_t value)
{
    bool taken = false;
    for (MIInput *input : Members<MIInput>(GetNodes(), MIID_INPUT))
    {
        // The event stands before the test of taken on purpose: the other way round, || would stop
        // calling the nodes once one had taken the event.
        taken = event(input, pt, value) || taken;
        input->Release();
    }
    return taken;
}

bool MPage::MouseMove(const POINT *pt, int32_t buttons)
{
    // Handlers may drop the last outside reference, and the context is still needed after them.
    AddRef();
    bool taken =
        ToEveryNode([](MIInput *input, const POINT *p, int32_t b) { return input->MouseMove(p, b); }, pt, buttons);
    // Read after the nodes have handled the move, so it is the control they left as hover.
    MIBase2D *hover = m_Context.GetHover();
    if (!taken && hover)
    {
        // No node took the move, so the hover control is told that the mouse left it. The
        // reference keeps it alive through its own handler and the clearing of the hover.
        hover->AddRef();
        if (MIObject *object = MDynamicCast(hover, &MBase2D::s_Class))
            static_cast<MBase2D *>(static_cast<MObject *>(object))->OnMouseLeave();
        m_Context.SetHover(nullptr);
        hover->Release();
    }
    Release();
    return taken;
}

bool MPage::LButtonDown(const POINT *pt)
{
    return ToEveryNode([](MIInput *input, const POINT *p, int32_t) { return input->LButtonDown(p); }, pt, 0);
}

bool MPage::LButtonUp(const POINT *pt)
{
    return ToEveryNode([](MIInput *input, const POINT *p, int32_t) { return input->LButtonUp(p); }, pt, 0);
}

bool MPage::LButtonDblClk(const POINT *pt)
{
    return ToEveryNode([](MIInput *input, const POINT *p, int32_t) { return input->LButtonDblClk(p); }, pt, 0);
}

bool MPage::RButtonDown(const POINT *pt)
{
    return ToEveryNode([](MIInput *input, const POINT *p, int32_t) { return input->RButtonDown(p); }, pt, 0);
}

bool MPage::RButtonUp(const POINT *pt)
{
    return ToEveryNode([](MIInput *input, const POINT *p, int32_t) { return input->RButtonUp(p); }, pt, 0);
}

// The embedded context.

MPage::Context::Context(MPage *page) : m_pPage(page)
{
}

int32_t MPage::Context::AddRef()
{
    // Counting on the page means that whoever holds the context keeps the whole page alive.
    return m_pPage->AddRef();
}

int32_t MPage::Context::Release()
{
    return m_pPage->Release();
}

bool MPage::Context::QueryInterface(const MInterfaceID *id, void **out)
{
    return m_pPage->QueryInterface(id, out);
}

bool MPage::Context::CreateObject(const uint32_t *classId, const MInterfaceID *iid, void **out)
{
    return m_pPage->CreateObject(classId, iid, out);
}

MIResources *MPage::Context::GetResources()
{
    return m_pPage->GetResources();
}

bool MPage::Context::LoadFromFile(const char *path, MIUnknown *services, MINode *parent)
{
    return m_pPage->LoadFromFile(path, services, parent);
}

MPage *MLoadPageFile(const char *path, MIUnknown *services, bool *whole)
{
    // Cleared first, so that the early returns below report false.
    if (whole)
        *whole = false;
    MFileStream file;
    if (!path || !file.Open(path, 1))
    {
        LogPageError(path, "the file does not open");
        return nullptr;
    }
    int32_t payload = 0;
    if (const char *reason = ReadPageHeader(&file, &payload))
    {
        LogPageError(path, reason);
        return nullptr; // the stream closes the file
    }
    MPage *page = new MPage;
    // Unlike LoadFromStream, a failed read still yields the page. A positive result binds it, 0
    // leaves it unbound but whole, and a negative one is logged and leaves whole false.
    int32_t read = static_cast<MIObject *>(page)->Read(&file, payload);
    if (read > 0)
        page->Bind();
    else if (read < 0)
        LogPageError(path, "the page did not read whole; what was read is kept unbound");
    if (whole)
        *whole = read >= 0;
    file.Close();
    // Done after a failed read too, so a partly read page also gets its services.
    if (services)
        page->AttachResources(services, 0);
    return page;
}
