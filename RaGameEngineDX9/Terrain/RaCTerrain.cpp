/*
 * Records the path of a map and splits it into folder and bare name, from which a derived terrain
 * can build the names of its own files. It opens no file itself.
 */
#include "RaCTerrain.h"

#include "KoLogger3.h"

#include <cstring>

const KoCRTClass RaCTerrain::rtClass = {"RaCTerrain", 35, static_cast<int32_t>(sizeof(RaCTerrain)),
                                        &RaCObject::rtClass};

RaCTerrain::RaCTerrain()
{
    // The buffers have no initialisers, so they must be ended here before a getter hands them out.
    ClearPath();
}

RaCTerrain::~RaCTerrain() = default;

const KoCRTClass *RaCTerrain::GetRTClass() const
{
    return &rtClass;
}

int RaCTerrain::GetClassType()
{
    return CLASS_TYPE;
}

void RaCTerrain::ClearPath()
{
    m_szFullPath[0] = m_szDirectory[0] = m_szFileName[0] = '\0';
}

int RaCTerrain::Load(const char *path)
{
    if (!path)
        return 0;
    const size_t length = std::strlen(path);
    // The folder ends after the last separator (or a drive's colon); the name runs to the last dot.
    size_t folderEnd = 0;
    for (size_t i = 0; i < length; ++i)
        if (path[i] == '\\' || path[i] == '/' || path[i] == ':')
            folderEnd = i + 1;
    size_t nameEnd = length;
    // Searches backwards and stops at the folder, so a dot in a folder name is no extension:
    // "map\v1.2\field" gives the name "field".
    for (size_t i = length; i > folderEnd; --i)
        if (path[i - 1] == '.')
        {
            nameEnd = i - 1;
            break;
        }
    // Checked ahead of the copies, so a refused path leaves the old strings whole. The folder is
    // no longer than the path and needs no test of its own.
    if (length >= PATH_SIZE || nameEnd - folderEnd >= NAME_SIZE)
    {
        g_Log.PrintErrTag("RaGameEngineDX9\\RaCTerrain", __LINE__);
        g_Log.Print("[RaCTerrain::Load] The path is too long: %.64s...\n", path);
        return 0;
    }
    std::memcpy(m_szFullPath, path, length + 1);
    std::memcpy(m_szDirectory, path, folderEnd);
    m_szDirectory[folderEnd] = '\0';
    std::memcpy(m_szFileName, path + folderEnd, nameEnd - folderEnd);
    m_szFileName[nameEnd - folderEnd] = '\0';
    return 1;
}

// The recorded path outlives this call; ClearPath is what empties it.
void RaCTerrain::Unload()
{
}

const char *RaCTerrain::GetDirectory() const
{
    return m_szDirectory;
}

const char *RaCTerrain::GetFileName() const
{
    return m_szFileName;
}

const char *RaCTerrain::GetFullPath() const
{
    return m_szFullPath;
}

int RaCTerrain::GetCategory()
{
    return 6;
}

int RaCTerrain::Pick(PICKING_PRECISION, int, int, PICKING_INFO &info)
{
    info.bPicked = 0;
    return 0;
}
