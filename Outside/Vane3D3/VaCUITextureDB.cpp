/*
 * Loads picture files into textures and hands out integer ids for them. LoadTexture turns a file
 * name into a key, reads the file only when m_Files lacks that key, and files a new id under it in
 * m_Ids; GetTexture follows the same path back. Releasing an id only lowers a count, and
 * FreeUnusedTextures does the erasing. Apart from these stand one large picture cut into four
 * parts and the render textures Prepare makes, which must be dropped before a device reset because
 * they live in the default pool.
 */
#include "VaCUITextureDB.h"

#include "KoLogger3.h"
#include "VaImageFile.h"

#include "Platform/Direct3D9/D3DX9.h"

#include <cctype>
#include <cstring>

namespace
{
// Names in the archives are Windows paths: case and separator do not tell two files apart.
std::string NameKey(const char *name)
{
    std::string key(name ? name : "");
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char &c : key)
        c = c == '/' ? '\\' : char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

// A file of a folder whose name begins with "Episode": the textures of one episode's screens.
bool InEpisodeFolder(const std::string &key)
{
    size_t begin = 0;
    // Only text followed by a separator is tested, so the file's own name does not count:
    // "ui\episode3\a.bmp" matches on its second part, "ui\episode.bmp" does not.
    for (size_t end = key.find('\\'); end != std::string::npos; begin = end + 1, end = key.find('\\', begin))
        if (key.compare(begin, 7, "episode") == 0 && end - begin >= 7)
            return true;
    return false;
}

bool IsJpegName(const std::string &key)
{
    const size_t dot = key.rfind('.');
    return dot != std::string::npos &&
           (key.compare(dot, std::string::npos, ".jpg") == 0 || key.compare(dot, std::string::npos, ".jpeg") == 0);
}

// The width and height a BMP or TGA header states; false when the header is cut off.
bool StatedSize(const std::string &bytes, long &width, long &height)
{
    // Reads little-endian numbers from the highest byte down: the bytes 00 04 give 0x0400, which
    // is 1024.
    auto get = [&](size_t at, int count) {
        uint32_t v = 0;
        for (int i = count - 1; i >= 0; --i)
            v = v << 8 | static_cast<unsigned char>(bytes[at + size_t(i)]);
        return v;
    };
    if (bytes.size() >= 26 && bytes[0] == 'B' && bytes[1] == 'M')
    {
        width = long(int32_t(get(18, 4)));
        height = long(int32_t(get(22, 4)));
        // A negative BMP height only says that the rows run top down; its magnitude is the size.
        height = height < 0 ? -height : height;
        return true;
    }
    // A TGA has no signature at its start, so anything else long enough is read as one, and D3DX
    // decides later whether it really is a picture.
    if (bytes.size() >= 18)
    {
        width = long(get(12, 2));
        height = long(get(14, 2));
        return true;
    }
    return false;
}

void Refuse(const char *fileName, const char *why)
{
    g_Log.PrintErrTag(__FILE__, __LINE__);
    g_Log.Print("Vane3D3: cannot load the texture \"%s\": %s\n", fileName ? fileName : "", why);
}
} // namespace

VaCUITextureDB::VaCUITextureDB(IDirect3DDevice9 *device, VaIGameCallbacks *callbacks)
    : m_pDevice(device), m_pCallbacks(callbacks), m_nNextId(1)
{
}

VaCUITextureDB::~VaCUITextureDB() = default;

VaCTexture *VaCUITextureDB::ReadTexture(const char *fileName, int archive)
{
    std::string bytes;
    if (!vaReadArchiveFile(m_pCallbacks ? m_pCallbacks->GetArchive(archive) : nullptr, fileName, bytes))
    {
        Refuse(fileName, "the file cannot be read");
        return nullptr;
    }
    // The decoder is chosen by the file's extension, not by its contents.
    if (IsJpegName(NameKey(fileName)))
    {
        VaIMAGE image;
        if (!vaDecodeJPEG(bytes.data(), bytes.size(), image))
        {
            Refuse(fileName, "not a JPEG picture");
            return nullptr;
        }
        return vaMakeTexture(m_pDevice, image, 0, 0, image.width, image.height);
    }
    long width = 0, height = 0;
    // The stated size is checked before D3DX decodes, so an oversized picture is refused before
    // memory is spent on it.
    if (!StatedSize(bytes, width, height) || width > VAIMAGE_MAX_SIDE || height > VAIMAGE_MAX_SIDE)
    {
        Refuse(fileName, "no picture of at most 4096 pixels a side");
        return nullptr;
    }
    IDirect3DTexture9 *texture = nullptr;
    D3DXIMAGE_INFO info{};
    // The managed pool carries these textures through a device reset, which is why
    // InvalidateDeviceObjects leaves m_Files alone.
    if (FAILED(D3DXCreateTextureFromFileInMemoryEx(m_pDevice, bytes.data(), UINT(bytes.size()), D3DX_DEFAULT,
                                                   D3DX_DEFAULT, 1, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED,
                                                   D3DX_FILTER_POINT, D3DX_FILTER_POINT, 0, &info, nullptr, &texture)))
    {
        Refuse(fileName, "not a BMP or TGA picture");
        return nullptr;
    }
    return new VaCTexture(texture, int(info.Width), int(info.Height));
}

int VaCUITextureDB::LoadTexture(int, int, const char *fileName, int archive)
{
    if (!fileName || !*fileName)
        return 0;
    const std::string key = NameKey(fileName);
    auto it = m_Files.find(key);
    if (it == m_Files.end())
    {
        VaCTexture *texture = ReadTexture(fileName, archive);
        // A failure is not cached: the next load of the same name tries the file again.
        if (!texture)
            return 0;
        FILETEXTURE entry;
        entry.texture.reset(texture);
        entry.episode = InEpisodeFolder(key);
        it = m_Files.emplace(key, std::move(entry)).first;
    }
    // A cached file also gets a fresh id and one more reference: the first two loads of one file
    // give ids 1 and 2 and a count of 2. Ids start at 1, so 0 can mean failure.
    ++it->second.refs;
    const int id = m_nNextId++;
    m_Ids[id] = key;
    return id;
}

VaCTexture *VaCUITextureDB::GetTexture(int id)
{
    auto it = m_Ids.find(id);
    if (it == m_Ids.end())
        return nullptr;
    auto file = m_Files.find(it->second);
    return file == m_Files.end() ? nullptr : file->second.texture.get();
}

void VaCUITextureDB::ReleaseTexture(int id)
{
    auto it = m_Ids.find(id);
    if (it == m_Ids.end())
        return;
    auto file = m_Files.find(it->second);
    if (file != m_Files.end() && file->second.refs > 0)
        --file->second.refs;
    // With the id gone, releasing it a second time finds nothing and cannot lower the count twice.
    m_Ids.erase(it);
}

int VaCUITextureDB::LoadPicture(const char *fileName, int archive)
{
    // The old picture goes first, so it is lost even when the new file cannot be read.
    UnloadPicture();
    std::string bytes;
    VaIMAGE image;
    if (!vaReadArchiveFile(m_pCallbacks ? m_pCallbacks->GetArchive(archive) : nullptr, fileName, bytes) ||
        !vaDecodeImage(bytes.data(), bytes.size(), image))
    {
        Refuse(fileName, "no picture");
        return 0;
    }
    // The parts below are cut at fixed offsets, so the image must have exactly this size.
    if (image.width != 1024 || image.height != 768)
        image = vaScaleImage(image, 1024, 768);
    // Left, top, width and height of each part; together they cover 1024 by 768 with sides that
    // are powers of two.
    const int parts[4][4] = {{0, 0, 512, 512}, {512, 0, 512, 512}, {0, 512, 512, 256}, {512, 512, 512, 256}};
    for (int i = 0; i < 4; ++i)
    {
        m_Picture[i].reset(vaMakeTexture(m_pDevice, image, parts[i][0], parts[i][1], parts[i][2], parts[i][3]));
        if (!m_Picture[i])
        {
            // All four parts or none: a partly made picture is dropped.
            UnloadPicture();
            return 0;
        }
    }
    return 1;
}

VaCTexture *VaCUITextureDB::GetPicturePart(int part)
{
    return part >= 0 && part < 4 ? m_Picture[part].get() : nullptr;
}

void VaCUITextureDB::UnloadPicture()
{
    for (auto &part : m_Picture)
        part.reset();
}

void VaCUITextureDB::FreeUnusedTextures()
{
    for (auto it = m_Files.begin(); it != m_Files.end();)
        it = it->second.refs == 0 ? m_Files.erase(it) : std::next(it);
}

void VaCUITextureDB::ReleaseEpisodeTextures()
{
    // The ids go whether or not they are still held, so GetTexture then returns null for them. The
    // test on the key is the one that set the episode flag, so both loops pick the same files.
    for (auto it = m_Ids.begin(); it != m_Ids.end();)
        it = InEpisodeFolder(it->second) ? m_Ids.erase(it) : std::next(it);
    for (auto it = m_Files.begin(); it != m_Files.end();)
        it = it->second.episode ? m_Files.erase(it) : std::next(it);
}

void VaCUITextureDB::Prepare(int which, int size)
{
    // An existing texture is kept, contents included, so repeated calls cost nothing.
    if (m_RenderTextures[which] || !m_pDevice)
        return;
    IDirect3DTexture9 *texture = nullptr;
    if (FAILED(m_pDevice->CreateTexture(UINT(size), UINT(size), 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                        D3DPOOL_DEFAULT, &texture, nullptr)))
    {
        g_Log.PrintErrTag(__FILE__, __LINE__);
        g_Log.Print("Vane3D3: cannot make a render texture of %d pixels\n", size);
        return;
    }
    // Transparent until something is drawn into it (the library draws my avatar into the
    // episode-clear one while the UI avatar is shown).
    IDirect3DSurface9 *surface = nullptr;
    ID3DXRenderToSurface *target = nullptr;
    if (SUCCEEDED(texture->GetSurfaceLevel(0, &surface)) &&
        SUCCEEDED(D3DXCreateRenderToSurface(m_pDevice, UINT(size), UINT(size), D3DFMT_A8R8G8B8, FALSE, D3DFMT_UNKNOWN,
                                            &target)) &&
        SUCCEEDED(target->BeginScene(surface, nullptr)))
    {
        m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00000000, 1.0f, 0);
        target->EndScene(0);
    }
    // Both objects serve only the clear; the null checks cover a step above that failed.
    if (target)
        target->Release();
    if (surface)
        surface->Release();
    m_RenderTextures[which].reset(new VaCTexture(texture, size, size));
}

VaCTexture *VaCUITextureDB::GetDanceMachineTexture()
{
    return m_RenderTextures[RT_DANCE_MACHINE].get();
}

void VaCUITextureDB::PrepareDanceMachineTexture()
{
    Prepare(RT_DANCE_MACHINE, 512);
}

VaCTexture *VaCUITextureDB::GetInvenAvatarTexture()
{
    return m_RenderTextures[RT_INVEN_AVATAR].get();
}

void VaCUITextureDB::PrepareInvenAvatarTexture()
{
    Prepare(RT_INVEN_AVATAR, 256);
}

VaCTexture *VaCUITextureDB::GetEpisodeClearAvatarTexture()
{
    return m_RenderTextures[RT_EPISODE_CLEAR_AVATAR].get();
}

void VaCUITextureDB::PrepareEpisodeClearAvatarTexture()
{
    Prepare(RT_EPISODE_CLEAR_AVATAR, 512);
}

void VaCUITextureDB::InvalidateDeviceObjects()
{
    for (auto &texture : m_RenderTextures)
        texture.reset();
}

size_t VaCUITextureDB::GetTextureCount() const
{
    return m_Files.size();
}
