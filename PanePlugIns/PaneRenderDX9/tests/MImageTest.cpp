// The plug-in's pictures, made through its class records as pages make them: images read with
// their bitmap, attached to the real renderer and drawn through players; lists and their players;
// the texture objects, the toon ramp, export and the payloads.
#include "PaneRenderDX9TestFixture.h"

#include "MBufferedStream.h"
#include "MClassRecord.h"
#include "MDib.h"
#include "MFileDescriptorStream.h"
#include "MIImageTexture.h"
#include "MINode.h"
#include "MIPlayer.h"
#include "MIResource2D.h"
#include "MMemoryReadStream.h"
#include "MObject.h"
#include "MPlayerCallback.h"
#include "MServiceList.h"
#include "MString.h"

#include "MITextureDx.h"
#include "MImage.h"

#include "Platform/Direct3D9/D3D9Device.h"

#include "TestSupport/ScratchDir.h"
#include "TestSupport/WholeFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
// These ids go out as the first word of a chunk and in to the class records, which choose the
// class to create by them. Images and lists are thus made without naming their classes here.
const uint32_t IMAGE_ID = 0x01010200;
const uint32_t LIST_ID = 0x01010100;
const uint32_t TOON_ID = 0x36232C18;
const uint32_t NAME_CHUNK = 0x10;

// A chunk starts with its id and its size, and the size counts these 8 bytes too. A payload of 4
// bytes therefore gives a size word of 12. The words are copied as they lie in memory.
std::string Header(uint32_t id, size_t payload)
{
    const uint32_t words[2] = {id, uint32_t(payload + 8)};
    return std::string(reinterpret_cast<const char *>(words), 8);
}

// The terminating zero belongs to the payload and is counted: "pic" is 4 bytes of payload, so the
// whole chunk is 12 bytes long.
std::string NameChunk(const std::string &name)
{
    return Header(NAME_CHUNK, name.size() + 1) + name + std::string(1, '\0');
}

// The object written as one chunk, read back from its file.
std::string Written(MIObject *object)
{
    ScratchDir dir;
    const std::string path = dir.File("chunk");
    MFileDescriptorStream file;
    EXPECT_TRUE(file.Open(path.c_str(), MFileDescriptorStream::OPEN_UPDATE | MFileDescriptorStream::OPEN_CREATE));
    // Write returns a positive value on success. The check is an EXPECT, because a function that
    // returns a string cannot use ASSERT; after a failure the caller gets whatever the file holds.
    EXPECT_GT(object->Write(&file, 0), 0);
    // The file is closed before it is read again by path, so that the read sees all that was
    // written.
    file.Close();
    return ReadWholeFile(path);
}

// A new object of the class id (made by whichever module's record the list finds first), its
// payload read from bytes; null when either fails.
MIObject *Read(uint32_t classId, const std::string &payload)
{
    // The caller owns the one reference to the object returned and must release it.
    void *made = nullptr;
    if (!MClassRecord::CreateObjectByID(&classId, &MIID_OBJECT, &made))
        return nullptr;
    MIObject *object = static_cast<MIObject *>(made);
    MMemoryReadStream source(payload.data(), int32_t(payload.size()));
    MBufferedStream stream(&source, 64);
    // The object has to report the payload's exact length as read. Stopping short counts as a
    // failure just as an error does, so a test with a non-null object knows that the whole payload
    // was taken.
    if (object->Read(&stream, int32_t(payload.size())) != int32_t(payload.size()))
    {
        object->Release();
        return nullptr;
    }
    return object;
}

// The pointer returned carries its own reference, to be released apart from the object's. A null
// object gives null, so the result of a failed Read can be passed straight in. The cast is
// unchecked: id has to belong to an interface that can be used as Interface.
template <typename Interface> Interface *Ask(MIUnknown *object, const MInterfaceID &id)
{
    void *found = nullptr;
    return object && object->QueryInterface(&id, &found) ? static_cast<Interface *>(found) : nullptr;
}

// Red tells the column and green the row, so a shifted, swapped or flipped pixel shows up.
// Colour(2, 1) is red 50, green 35, blue 27, or 0x32231B. Red is at least 10, so no pixel equals a
// target cleared to 0. Keep x at 12 or less and y at 8 or less: beyond that red or green passes
// 255 and spills into the next byte.
uint32_t Colour(int x, int y)
{
    return uint32_t(x * 20 + 10) << 16 | uint32_t(y * 30 + 5) << 8 | uint32_t(x * 7 + y * 13);
}

// A bitmap of the format code (5: 24 bits, 6: 32 bits) with Colour in every pixel.
void Paint(MDib &dib, int width, int height, int code)
{
    // A failed ASSERT leaves only this function. The calling test goes on with the bitmap as it
    // is.
    ASSERT_TRUE(dib.CreateByFormat(width, height, code, true));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const uint32_t argb = 0xFF000000u | Colour(x, y);
            // In memory the bytes of argb run blue, green, red, alpha. Three bytes are thus the
            // whole colour of a 24-bit pixel, and the fourth adds the opaque alpha for 32 bits.
            ASSERT_TRUE(dib.SetPixel(x, y, &argb, code == 6 ? 4 : 3));
        }
}

// Counts the calls a player makes. The tests keep it on the stack, so AddRef and Release count
// nothing and never delete it; a player has to be released before its callback goes out of scope.
class RecordingPlayerCallback : public MPlayerCallback
{
  public:
    int32_t AddRef() override
    {
        return 1;
    }
    int32_t Release() override
    {
        return 1;
    }
    bool QueryInterface(const MInterfaceID *, void **) override
    {
        return false;
    }
    void OnPlayerEvent() override
    {
        ++calls;
    }
    int calls = 0;
};

// Gives each test a renderer that is initialised on a real device, and a service list through
// which images find that renderer when they are attached.
class MImageTest : public RendererTest
{
  protected:
    void SetUp() override
    {
        // The base class comes first here and last in TearDown, since the device and renderer used
        // in between are its members.
        RendererTest::SetUp();
        ASSERT_NE(nullptr, MakeDevice());
        ASSERT_GE(m_pRenderer->Init(m_pDevice, m_hWnd), 0);
        const RECT screen = {0, 0, WIDTH, HEIGHT};
        m_pRenderer->SetScreenRect(&screen);
        m_pServices = new MServiceList;
        m_pServices->Add(m_pRenderer);
    }
    void TearDown() override
    {
        // TearDown also runs when an ASSERT in SetUp has failed, so either pointer may still be
        // null. The service list is released first, while the renderer added to it is still up.
        if (m_pServices)
            m_pServices->Release();
        if (m_pRenderer)
            m_pRenderer->Shutdown();
        RendererTest::TearDown();
    }

    // An image named name whose payload holds the bitmap.
    MIObject *ReadImage(MDib &dib, const char *name = "pic")
    {
        // The image gets its bitmap from the written bytes, not from dib. Duration, hot spot and
        // colour key must be set on dib before this call, and reach the image only by surviving
        // the write and the read.
        const std::string dibChunk = Written(&dib);
        return Read(IMAGE_ID, NameChunk(name) + dibChunk);
    }

    void Fill(uint32_t colour)
    {
        // No rectangles are given, so the whole target is cleared. Only the colour is touched;
        // depth and stencil values are passed but not used.
        ASSERT_EQ(D3D_OK, m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0));
    }

    MServiceList *m_pServices = nullptr;
};

TEST_F(MImageTest, AnImageIsAttachedDrawnThroughItsPlayerAndDetached)
{
    MDib dib;
    Paint(dib, 6, 4, 6);
    dib.SetDuration(120);
    const POINT hotSpot = {2, 1};
    dib.SetHotSpot(&hotSpot);
    MIObject *object = ReadImage(dib);
    ASSERT_NE(nullptr, object);
    MIResource2D *image = Ask<MIResource2D>(object, MIID_RESOURCE2D);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(120, image->GetDuration());
    EXPECT_EQ(1, image->GetFrameCount());
    MString name;
    image->GetName(&name);
    EXPECT_STREQ("pic", name);

    // Before attaching there is no texture: no bounds, nothing drawn, no texture to ask for.
    RECT bounds = {1, 1, 1, 1};
    // The rectangle starts filled with ones, so a zero proves that GetBounds wrote to it and did
    // not just leave it alone.
    image->GetBounds(&bounds);
    EXPECT_EQ(0, bounds.right);
    EXPECT_EQ(nullptr, Ask<MIImageTexture>(object, MIID_IMAGE_TEXTURE));
    MServiceList empty;
    EXPECT_FALSE(image->Attach(&empty, 0)); // no renderer among the services

    ASSERT_TRUE(image->Attach(m_pServices, 0));
    MIImageTexture *texture = Ask<MIImageTexture>(object, MIID_IMAGE_TEXTURE);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(6, texture->GetWidth());
    EXPECT_EQ(4, texture->GetHeight());
    EXPECT_EQ(6, texture->GetDibFormat());
    texture->Release();
    image->GetBounds(&bounds);
    // The bounds are relative to the hot spot (2, 1): left 0 - 2, top 0 - 1, right 6 - 2, bottom 4
    // - 1.
    EXPECT_EQ(-2, bounds.left);
    EXPECT_EQ(-1, bounds.top);
    EXPECT_EQ(4, bounds.right);
    EXPECT_EQ(3, bounds.bottom);
    // The right edge is exclusive and the top left corner inclusive: x = 4 is the first column
    // outside, while (-2, -1) is the first pixel inside.
    const POINT outside = {6 - 2, 0}, corner = {-2, -1};
    EXPECT_FALSE(image->HitTest(&outside));
    EXPECT_TRUE(image->HitTest(&corner));

    // Through a player: the origin lands on the position, texel for texel.
    void *made = nullptr;
    // A null range is accepted and plays the whole resource, here a single frame.
    ASSERT_TRUE(image->CreatePlayer(nullptr, &made));
    MIPlayer *player = static_cast<MIPlayer *>(made);
    Fill(0);
    const POINT at = {20, 10};
    // The hot spot (2, 1) lands on (20, 10), so the top left texel lands on (18, 9). The loop
    // below reads the target from there.
    player->Draw(m_pRenderer, &at, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(Colour(x, y), Pixel(m_pDevice, 18 + x, 9 + y)) << x << "," << y;
    // Column 24 is 18 + 6 and row 13 is 9 + 4, the first ones past the picture. They must still
    // hold the cleared 0, which shows that the picture was not stretched.
    EXPECT_EQ(0u, Pixel(m_pDevice, 24, 9));
    EXPECT_EQ(0u, Pixel(m_pDevice, 18, 13));
    // A still picture is finished at once.
    RecordingPlayerCallback callback;
    player->SetCallback(&callback);
    // One unit of time is far less than the duration of 120, yet the callback comes at once and
    // the frame stays 0.
    player->Advance(1);
    EXPECT_EQ(1, callback.calls);
    EXPECT_EQ(0, player->GetFrame());
    player->Release();

    image->Detach();
    EXPECT_EQ(nullptr, Ask<MIImageTexture>(object, MIID_IMAGE_TEXTURE));
    Fill(0);
    // Drawing a detached image is allowed and does nothing. The pixel checked next is where the
    // hot spot's texel would have appeared.
    image->Draw(m_pRenderer, &at, nullptr);
    EXPECT_EQ(0u, Pixel(m_pDevice, 20, 10));

    // With the free flag the bitmap goes and the texture stays; detached, it cannot come back.
    ASSERT_TRUE(image->Attach(m_pServices, 1));
    EXPECT_FALSE(image->Attach(m_pServices, 1)); // without its bitmap an image has nothing to attach
    Fill(0);
    image->Draw(m_pRenderer, &at, nullptr);
    // This time the image is drawn without a player. The pixel at the position itself is the hot
    // spot's texel, (2, 1).
    EXPECT_EQ(Colour(2, 1), Pixel(m_pDevice, 20, 10));
    image->Detach();
    EXPECT_FALSE(image->Attach(m_pServices, 0));
    image->Release();
    object->Release();
}

TEST_F(MImageTest, ColourKeyedPixelsLeaveTheBackgroundVisible)
{
    MDib dib;
    Paint(dib, 4, 4, 5);
    const uint32_t keyed = 0xFF000000u | Colour(1, 1);
    // The key works by colour and not by position, so this pixel has to vanish as well as the one
    // the key is taken from.
    ASSERT_TRUE(dib.SetPixel(3, 2, &keyed, 3)); // a second pixel of the key's colour
    dib.SetColorKeyFromPixel(1, 1);
    ASSERT_TRUE(dib.HasColorKey());
    MIObject *object = ReadImage(dib);
    ASSERT_NE(nullptr, object);
    MIResource2D *image = Ask<MIResource2D>(object, MIID_RESOURCE2D);
    ASSERT_TRUE(image->Attach(m_pServices, 0));
    Fill(0x00304050);
    const POINT at = {10, 10};
    image->Draw(m_pRenderer, &at, nullptr);
    // No hot spot is set, so pixel (x, y) lands on (10 + x, 10 + y). The keyed pixels (1, 1) and
    // (3, 2) are therefore looked for at (11, 11) and (13, 12).
    EXPECT_EQ(0x00304050u, Pixel(m_pDevice, 11, 11));
    EXPECT_EQ(0x00304050u, Pixel(m_pDevice, 13, 12));
    EXPECT_EQ(Colour(0, 0), Pixel(m_pDevice, 10, 10));
    EXPECT_EQ(Colour(2, 1), Pixel(m_pDevice, 12, 11));
    image->Release();
    object->Release();
}

// A list of images without bitmaps, of the given durations.
MIObject *MakeList(std::initializer_list<int32_t> durations, MIList **list)
{
    // The payload holds a name and no members; they are inserted below. The caller gets two
    // references to release, the object returned and the one in *list.
    MIObject *object = Read(LIST_ID, NameChunk("anim"));
    EXPECT_NE(nullptr, object);
    *list = Ask<MIList>(object, MIID_LIST);
    for (int32_t duration : durations)
    {
        MIObject *member = Read(IMAGE_ID, NameChunk("frame"));
        MIResource2D *image = Ask<MIResource2D>(member, MIID_RESOURCE2D);
        image->SetDuration(duration);
        // Inserting before End() appends, so the frames keep the order of the durations. The list
        // holds its members from here on, which lets the local references be released.
        EXPECT_NE(nullptr, (*list)->Insert((*list)->End(), member));
        image->Release();
        member->Release();
    }
    return object;
}

TEST_F(MImageTest, ListPlayersFollowTheRangeAndTheDurations)
{
    MIList *list = nullptr;
    MIObject *object = MakeList({100, 50, 0, 70}, &list);
    MIResource2D *resource = Ask<MIResource2D>(object, MIID_RESOURCE2D);
    // A frame of duration 0 still counts as a frame, and the duration is the plain sum: 100 + 50 +
    // 0 + 70 = 220.
    EXPECT_EQ(4, resource->GetFrameCount());
    EXPECT_EQ(220, resource->GetDuration());

    // Over the first three members, {0, 10, 5, 1} becomes end 3 and start 2.
    MIList *three = nullptr;
    MIObject *shortList = MakeList({10, 20, 30}, &three);
    MIResource2D *shortResource = Ask<MIResource2D>(shortList, MIID_RESOURCE2D);
    // The second value is the end, one past the last frame, and the third the frame to start on.
    // With 3 members the end 10 is cut to 3, and the start 5 to the last frame, 2.
    const MPlayRange wide = {0, 10, 5, 1};
    void *made = nullptr;
    ASSERT_TRUE(shortResource->CreatePlayer(&wide, &made));
    MIPlayer *player = static_cast<MIPlayer *>(made);
    EXPECT_EQ(3, player->GetEndFrame());
    EXPECT_EQ(2, player->GetFrame());
    RecordingPlayerCallback callback;
    player->SetCallback(&callback);
    player->Advance(30); // exactly the frame's duration: one frame on, wrapping to the first
    EXPECT_EQ(0, player->GetFrame());
    EXPECT_EQ(1, callback.calls);
    player->Advance(0);
    EXPECT_EQ(0, player->GetFrame());
    // The player stands at the very start of frame 0, so any step back leaves it. Crossing the
    // start calls back just as crossing the end does, which makes two calls in all.
    player->Advance(-10); // backward past the first frame wraps to end - 1 with loop on
    EXPECT_EQ(2, player->GetFrame());
    EXPECT_EQ(2, callback.calls);
    player->Release();

    // Loop off: the player stays on the last frame and calls back each time the end is passed.
    const MPlayRange once = {0, 2, 0, 0x100}; // only the low byte of the loop flag counts
    ASSERT_TRUE(shortResource->CreatePlayer(&once, &made));
    player = static_cast<MIPlayer *>(made);
    player->SetCallback(&callback);
    callback.calls = 0;
    // Frame 0 lasts 10, so this lands exactly on the start of frame 1. The end has not been passed
    // yet, hence no call.
    player->Advance(10);
    EXPECT_EQ(1, player->GetFrame());
    EXPECT_EQ(0, callback.calls);
    // Frame 1 lasts 20, and the player repeats it once the end is reached: 45 is 20 + 20 + 5, so
    // the end is passed twice and two calls come from one Advance.
    player->Advance(45);
    EXPECT_EQ(1, player->GetFrame());
    EXPECT_EQ(2, callback.calls);
    // Not playing: nothing moves.
    player->SetPlaying(0);
    player->Advance(1000);
    EXPECT_EQ(2, callback.calls);
    player->Release();

    // A member of duration 0 holds the animation in both directions.
    const MPlayRange all = {0, 4, 1, 1};
    ASSERT_TRUE(resource->CreatePlayer(&all, &made));
    player = static_cast<MIPlayer *>(made);
    player->Advance(50);
    EXPECT_EQ(2, player->GetFrame());
    player->Advance(1000);
    EXPECT_EQ(2, player->GetFrame());
    player->SetFrame(2);
    player->Advance(-1000);
    EXPECT_EQ(2, player->GetFrame());
    // A frame past the range is cut to the last one, end - 1 = 3.
    player->SetFrame(9);
    EXPECT_EQ(3, player->GetFrame());
    player->Release();

    // An empty list has no player; its bounds are minus its origin (0 here).
    MIList *none = nullptr;
    MIObject *emptyList = MakeList({}, &none);
    MIResource2D *empty = Ask<MIResource2D>(emptyList, MIID_RESOURCE2D);
    EXPECT_FALSE(empty->CreatePlayer(&all, &made));
    RECT bounds = {1, 1, 1, 1};
    empty->GetBounds(&bounds);
    EXPECT_EQ(0, bounds.left);
    EXPECT_EQ(0, bounds.right);
    // Each list was handed out as three references: the resource, the list interface and the
    // object. All three have to be released.
    for (MIResource2D *r : {resource, shortResource, empty})
        r->Release();
    for (MIList *l : {list, three, none})
        l->Release();
    for (MIObject *o : {object, shortList, emptyList})
        o->Release();
}

TEST_F(MImageTest, AListsBoundsAreTheUnionOfItsMembers)
{
    MDib wide, tall;
    Paint(wide, 8, 2, 5);
    Paint(tall, 3, 6, 5);
    const POINT wideSpot = {1, 0}, tallSpot = {0, 2};
    wide.SetHotSpot(&wideSpot);
    tall.SetHotSpot(&tallSpot);
    const std::string payload = NameChunk("pair") + Written(&wide) + Written(&tall);
    // Bitmaps are no 2D resources: a list does not take them as members.
    MIObject *notMembers = Read(LIST_ID, payload);
    ASSERT_NE(nullptr, notMembers);
    MIList *members = Ask<MIList>(notMembers, MIID_LIST);
    EXPECT_EQ(0, members->GetCount());
    members->Release();
    notMembers->Release();

    MIObject *first = ReadImage(wide), *second = ReadImage(tall);
    // Here each bitmap is wrapped in an image chunk, and those the list accepts as members.
    const std::string listPayload = NameChunk("pair") + Written(first) + Written(second);
    MIObject *object = Read(LIST_ID, listPayload);
    ASSERT_NE(nullptr, object);
    MIResource2D *list = Ask<MIResource2D>(object, MIID_RESOURCE2D);
    EXPECT_EQ(2, list->GetFrameCount());
    // Attaching the list attaches its members, which have no bounds until they have a texture. The
    // 0 keeps their bitmaps, and the write further down needs them.
    ASSERT_TRUE(list->Attach(m_pServices, 0));
    RECT bounds = {};
    list->GetBounds(&bounds);
    // The wide image covers (-1, 0) to (7, 2) and the tall one (0, -2) to (3, 4). The union takes
    // left and right from the first, top and bottom from the second.
    EXPECT_EQ(-1, bounds.left);
    EXPECT_EQ(-2, bounds.top);
    EXPECT_EQ(7, bounds.right);
    EXPECT_EQ(4, bounds.bottom);
    // The list's payload reads back the same.
    EXPECT_EQ(Header(LIST_ID, listPayload.size()) + listPayload, Written(object));
    list->Release();
    object->Release();
    first->Release();
    second->Release();
}

TEST_F(MImageTest, TextureObjectsLockAndFlip)
{
    MDib dib;
    Paint(dib, 5, 3, 6);
    void *made = nullptr;
    ASSERT_TRUE(m_pRenderer->CreateBitmapTexture(&made));
    MIImageTexture *texture = static_cast<MIImageTexture *>(made);
    ASSERT_TRUE(texture->CreateFromBitmap(m_pRenderer, &dib));
    EXPECT_EQ(5, texture->GetWidth());
    EXPECT_EQ(3, texture->GetHeight());
    void *bits = nullptr;
    int32_t pitch = 0;
    ASSERT_TRUE(texture->Lock(nullptr, &bits, &pitch));
    // Five pixels of 4 bytes make 20 bytes a row, with no padding.
    EXPECT_EQ(20, pitch);
    EXPECT_EQ(Colour(0, 0), static_cast<uint32_t *>(bits)[0] & 0x00FFFFFF);
    // Rows have to be stepped in bytes by the pitch: row 2 starts at byte 40, and pixel 4 is its
    // last. The mask drops the top byte, which Colour does not set.
    EXPECT_EQ(Colour(4, 2), reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(bits) + 2 * pitch)[4] & 0x00FFFFFF);
    texture->Unlock();
    const RECT part = {1, 1, 3, 2};
    ASSERT_TRUE(texture->Lock(&part, &bits, &pitch));
    // With a rectangle, the pointer returned is that of the rectangle's top left pixel, so index 0
    // is pixel (1, 1) of the bitmap.
    EXPECT_EQ(Colour(1, 1), static_cast<uint32_t *>(bits)[0] & 0x00FFFFFF);
    texture->Unlock();
    EXPECT_FALSE(texture->CreateFromBitmap(nullptr, &dib));
    texture->Release();

    // The 3D texture holds the bitmap upside down, and only formats Direct3D has.
    ASSERT_TRUE(m_pRenderer->CreateTexture(&made));
    MITextureDx *texture3D = static_cast<MITextureDx *>(made);
    MDib none;
    // A bitmap without pixels is refused, and the same object can still be filled afterwards.
    EXPECT_FALSE(texture3D->CreateFromBitmap(m_pRenderer, &none));
    ASSERT_TRUE(texture3D->CreateFromBitmap(m_pRenderer, &dib));
    // SetTexture lets the object put itself on the stage.
    ASSERT_EQ(D3D_OK, m_pRenderer->SetTexture(1, texture3D));
    IDirect3DBaseTexture9 *onStage = nullptr;
    // GetTexture adds a reference to the texture it returns, which is why onStage is released
    // below.
    ASSERT_EQ(D3D_OK, m_pDevice->GetTexture(1, &onStage));
    ASSERT_NE(nullptr, onStage);
    IDirect3DTexture9 *flipped = static_cast<IDirect3DTexture9 *>(onStage);
    D3DLOCKED_RECT locked = {};
    // Row 0 of the texture must be the bitmap's last row, y = 2, because the picture is stored
    // bottom up.
    ASSERT_EQ(D3D_OK, flipped->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(Colour(x, 2), static_cast<uint32_t *>(locked.pBits)[x] & 0x00FFFFFF) << x;
    flipped->UnlockRect(0);
    onStage->Release();
    // A null texture empties the stage. This comes before the object's release, so the device does
    // not go on holding its texture.
    EXPECT_EQ(D3D_OK, m_pRenderer->SetTexture(1, nullptr));
    EXPECT_LT(m_pRenderer->SetTexture(1, m_pRenderer), 0); // not a texture object
    texture3D->Release();
}

TEST_F(MImageTest, TheToonRampAndItsStage)
{
    void *made = nullptr;
    const uint32_t id = TOON_ID;
    ASSERT_TRUE(MClassRecord::CreateObjectByID(&id, &MIID_OBJECT, &made));
    MIObject *object = static_cast<MIObject *>(made);
    // The toon interface is asked for under the general resource id. The cast in Ask is right only
    // because the object was made from the toon class id.
    MIToonTexture *toon = Ask<MIToonTexture>(object, MIID_RESOURCE);
    ASSERT_NE(nullptr, toon);
    ASSERT_TRUE(toon->Create(m_pRenderer));
    MString name;
    toon->GetName(&name);
    EXPECT_STREQ("Toon", name);

    // A view turned a quarter about y, moved: its translation is dropped.
    D3DMATRIX view = {};
    view.m[0][2] = -1;
    view.m[1][1] = 1;
    view.m[2][0] = 1;
    view.m[3][0] = 5;
    view.m[3][3] = 1;
    // Apply is given only the stage number and takes the view from the device, so the transform
    // has to be set before it.
    ASSERT_EQ(D3D_OK, m_pDevice->SetTransform(D3DTS_VIEW, &view));
    ASSERT_EQ(D3D_OK, toon->Apply(2));
    DWORD value = 0;
    m_pDevice->GetTextureStageState(2, D3DTSS_TEXTURETRANSFORMFLAGS, &value);
    EXPECT_EQ(DWORD(D3DTTFF_COUNT2), value);
    m_pDevice->GetTextureStageState(2, D3DTSS_TEXCOORDINDEX, &value);
    // The camera space normal serves as texture coordinate. The stage's matrix turns it into a
    // position on the ramp, and COUNT2 passes two coordinates on.
    EXPECT_EQ(DWORD(D3DTSS_TCI_CAMERASPACENORMAL), value);
    m_pDevice->GetTextureStageState(2, D3DTSS_COLOROP, &value);
    EXPECT_EQ(DWORD(D3DTOP_MODULATE), value);
    // The transposed rotation times the ramp's column (-d/2, 0.5), d = (0, 1, -1) normalised.
    D3DMATRIX stage = {};
    m_pDevice->GetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + 2), &stage);
    const float d[3] = {0.0f, std::sqrt(0.5f), -std::sqrt(0.5f)};
    for (int row = 0; row < 3; ++row)
    {
        float expected = 0;
        for (int k = 0; k < 3; ++k)
            expected += view.m[k][row] * -0.5f * d[k];
        EXPECT_NEAR(expected, stage.m[row][0], 1e-6f) << row;
    }
    // The product of normal and -d/2 lies between -0.5 and 0.5, and this offset moves it to 0 to
    // 1, the width of the ramp. The view's translation of 5 would show up here if it were not
    // dropped.
    EXPECT_FLOAT_EQ(0.5f, stage.m[3][0]);
    EXPECT_FLOAT_EQ(1.0f, stage.m[3][3]);

    // The ramp: 8 rows of 192 bytes of 192, then 64 of 255, with its full mip chain.
    IDirect3DBaseTexture9 *onStage = nullptr;
    m_pDevice->GetTexture(2, &onStage);
    ASSERT_NE(nullptr, onStage);
    IDirect3DTexture9 *ramp = static_cast<IDirect3DTexture9 *>(onStage);
    // The width halves from 256 down to 1, which makes 9 levels.
    EXPECT_EQ(9u, ramp->GetLevelCount());
    D3DSURFACE_DESC desc = {};
    ramp->GetLevelDesc(0, &desc);
    EXPECT_EQ(D3DFMT_L8, desc.Format);
    EXPECT_EQ(256u, desc.Width);
    EXPECT_EQ(8u, desc.Height);
    D3DLOCKED_RECT locked = {};
    ASSERT_EQ(D3D_OK, ramp->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    for (int y = 0; y < 8; ++y)
    {
        // The driver may pad the rows, so each is found through the pitch and not by assuming 256
        // bytes.
        const uint8_t *row = static_cast<uint8_t *>(locked.pBits) + y * locked.Pitch;
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(x < 192 ? 192 : 255, row[x]) << x << "," << y;
    }
    ramp->UnlockRect(0);
    onStage->Release();
    // The stage is emptied before the toon object is released, since a texture set on a stage is
    // referenced by the device.
    m_pDevice->SetTexture(2, nullptr);
    toon->Release();
    object->Release();
}

TEST_F(MImageTest, ExportWritesTheBitmapIntoTheFolderOnly)
{
    ScratchDir dir;
    // The export folder lies inside the scratch folder, so that a file written one level too high
    // can be looked for further down.
    const std::string folder = dir.Path() + "/out";
    std::filesystem::create_directory(folder);
    MDib colour, alpha;
    Paint(colour, 3, 2, 5);
    Paint(alpha, 2, 2, 6);
    MIObject *image = ReadImage(colour, "btn");
    MIImageExport *exporter = Ask<MIImageExport>(image, MIID_IMAGE_EXPORT);
    ASSERT_NE(nullptr, exporter);
    // Without a name the export uses the image's own, here "btn". A 24-bit bitmap becomes a .bmp
    // file.
    EXPECT_GT(exporter->Export(folder.c_str(), nullptr), 0);
    MIDib *back = nullptr;
    ASSERT_TRUE(MLoadImageFile((folder + "/btn.bmp").c_str(), &back));
    EXPECT_EQ(3, back->GetWidth());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
        {
            uint8_t bytes[4] = {};
            int32_t length = 4;
            ASSERT_TRUE(back->GetPixel(x, y, bytes, &length));
            // GetPixel returns blue first, so the bytes are put together in reverse to compare
            // with Colour.
            EXPECT_EQ(Colour(x, y), uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0]);
        }
    back->Release();
    // A name from page data cannot leave the folder.
    EXPECT_GT(exporter->Export(folder.c_str(), "..\\..\\escape"), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/escape.bmp"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/escape.bmp"));
    // The name ".." leaves nothing to call a file, so the export reports -1.
    EXPECT_EQ(-1, exporter->Export(folder.c_str(), ".."));
    exporter->Release();
    image->Release();

    MIObject *image32 = ReadImage(alpha, "glow");
    exporter = Ask<MIImageExport>(image32, MIID_IMAGE_EXPORT);
    // The format code decides the file type: 32 bits go to a .tga file and not to a .bmp.
    EXPECT_GT(exporter->Export(folder.c_str(), nullptr), 0);
    EXPECT_TRUE(std::filesystem::exists(folder + "/glow.tga"));
    exporter->Release();
    image32->Release();

    MIObject *empty = Read(IMAGE_ID, NameChunk("none"));
    exporter = Ask<MIImageExport>(empty, MIID_IMAGE_EXPORT);
    // An image read without a bitmap still offers the export interface, but has nothing to write
    // and returns -1.
    EXPECT_EQ(-1, exporter->Export(folder.c_str(), nullptr));
    exporter->Release();
    empty->Release();
}

TEST_F(MImageTest, AnImagesPayloadReadsBackTheSame)
{
    MDib dib;
    Paint(dib, 3, 3, 5);
    const std::string payload = NameChunk("pic") + Written(&dib);
    MIObject *image = Read(IMAGE_ID, payload);
    ASSERT_NE(nullptr, image);
    // The comparison covers the chunk's header as well, so the size that Write puts there must be
    // the payload's length plus 8. The image is never attached: reading and writing need no
    // renderer.
    EXPECT_EQ(Header(IMAGE_ID, payload.size()) + payload, Written(image));
    image->Release();
}
} // namespace
