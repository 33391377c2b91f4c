// The shared sound data of the manager (one record per file and kind, counted by the objects
// that use it) and the file callbacks through which the sound system reads the sound archive.
#include "QxCSoundMgrMiles.h"

#include "QxSoundMilesModule.h"

#include "KoCIRD.h"

#include <cstdio>

namespace
{

KoCIRD *s_pSoundIRD = nullptr;

// An archive that is set but not ready counts as no archive, so opening a file then fails.
KoCIRD *ReadyArchive()
{
    return s_pSoundIRD && s_pSoundIRD->IsReady() ? s_pSoundIRD : nullptr;
}

// The handle is the entry pointer itself, so 0 means failure in both *handle and the return value,
// and the other callbacks cast it back.
uintptr_t FileOpen(const char *fileName, uintptr_t *handle)
{
    *handle = 0;
    if (KoCIRD *archive = ReadyArchive())
        if (KoCIRDFile *entry = archive->OpenFile(fileName))
            *handle = reinterpret_cast<uintptr_t>(entry);
    return *handle;
}

void FileClose(uintptr_t handle)
{
    // The entry goes to the archive set at this moment, so an archive must stay set until the
    // files opened from it are closed.
    if (KoCIRD *archive = ReadyArchive(); archive && handle)
        archive->CloseFile(reinterpret_cast<KoCIRDFile *>(handle));
}

uint32_t FileRead(uintptr_t handle, void *buffer, uint32_t bytes)
{
    return handle ? reinterpret_cast<KoCIRDFile *>(handle)->fRead(buffer, bytes) : 0;
}

int32_t FileSeek(uintptr_t handle, int32_t offset, uint32_t type)
{
    if (!handle)
        return 0;
    auto *entry = reinterpret_cast<KoCIRDFile *>(handle);
    if (type <= AIL_FILE_SEEK_END && !entry->fSeek(offset, static_cast<int>(type)))
    {
        // An entry's position stops at its last byte, but the sound system takes a file's size by
        // seeking to its end: the end is reached by reading that last byte.
        KoIRDFILEINFO info;
        if (entry->GetFileInfo(&info))
        {
            // For an entry of 1000 bytes, a seek of 0 from the end gives 1000 + 0 == 1000: the
            // position is set to 999, one byte is read, and fTell then reports 1000.
            int64_t base = type == AIL_FILE_SEEK_BEGIN     ? 0
                           : type == AIL_FILE_SEEK_CURRENT ? entry->fTell()
                                                           : info.dwLength;
            if (info.dwLength > 0 && base + offset == static_cast<int64_t>(info.dwLength) &&
                entry->fSeek(static_cast<LONG>(info.dwLength - 1), SEEK_SET))
                entry->fGetC();
        }
    }
    return entry->fTell();
}

} // namespace

KoCriticalSection s_FadeLock;
KoCriticalSection s_StreamLock;

void QxSetSoundArchive(KoCIRD *archive)
{
    s_pSoundIRD = archive;
}

void QxInstallSoundFileCallbacks()
{
    AIL_set_file_callbacks(FileOpen, FileClose, FileSeek, FileRead);
}

// Adds a reference to a loaded record. Null can mean "not loaded yet" as well as "cannot be used",
// so the loaders repeat the guards before they read the file.
QXSOUND_DATA *QxCSoundMgrMiles::TakeData(QXSOUND_DATA_MAP *map, const char *name)
{
    if (!m_bInit || !name || !map)
        return nullptr;
    auto it = map->find(name);
    if (it == map->end())
        return nullptr;
    ++it->second->nRef;
    return it->second;
}

// The path is plain concatenation, so m_strSoundPath must end in its own separator. A negative
// file size means failure and gives null with *size 0.
void *QxCSoundMgrMiles::ReadSoundFile(const char *name, uint32_t *size)
{
    KoStr path(m_strSoundPath);
    path += name;
    int32_t fileSize = AIL_file_size(path);
    *size = fileSize >= 0 ? static_cast<uint32_t>(fileSize) : 0;
    return fileSize >= 0 ? AIL_file_read(path, nullptr) : nullptr;
}

QXSOUND_DATA *QxCSoundMgrMiles::LoadSoundData(const char *name)
{
    if (QXSOUND_DATA *data = TakeData(m_pSoundDataMap, name))
        return data;
    if (!m_bInit || !name || !m_pSoundDataMap)
        return nullptr;
    uint32_t size = 0;
    void *image = ReadSoundFile(name, &size);
    if (!image)
        return nullptr;
    // The first reference belongs to the caller. The key is the name without the path, so a later
    // change of path does not affect a record still in use.
    auto *data = new QXSOUND_DATA{1, size, image};
    (*m_pSoundDataMap)[name] = data;
    return data;
}

QXSOUND_DATA *QxCSoundMgrMiles::Load3DSoundData(const char *name)
{
    if (QXSOUND_DATA *data = TakeData(m_p3DSoundDataMap, name))
        return data;
    if (!m_bInit || !name || !m_p3DSoundDataMap)
        return nullptr;
    uint32_t size = 0;
    void *image = ReadSoundFile(name, &size);
    if (!image)
        return nullptr;
    void *wave = nullptr;
    switch (AIL_file_type(image, size))
    {
    case AILFILETYPE_PCM_WAV:
        // The image itself becomes the wave, so this is the one case that must not free it.
        wave = image;
        break;
    case AILFILETYPE_ADPCM_WAV: {
        AILSOUNDINFO info;
        // On success size is overwritten with that of the decoded wave, so the record describes
        // the wave and not the file.
        if (!AIL_WAV_info(image, &info) || !AIL_decompress_ADPCM(&info, &wave, &size))
            wave = nullptr;
        AIL_mem_free_lock(image);
        break;
    }
    case AILFILETYPE_MPEG_L3_AUDIO:
        if (!AIL_decompress_ASI(image, size, name, &wave, &size, nullptr))
            wave = nullptr;
        AIL_mem_free_lock(image);
        break;
    default:
        AIL_mem_free_lock(image);
        break;
    }
    if (!wave)
        return nullptr;
    auto *data = new QXSOUND_DATA{1, size, wave};
    (*m_p3DSoundDataMap)[name] = data;
    return data;
}

// The last release takes the record out of the map at once, so the next load of the name reads the
// file again even while the old image waits to be freed.
void QxCSoundMgrMiles::UnloadSoundData(const char *name)
{
    if (!m_bInit || !name || !m_pSoundDataMap)
        return;
    auto it = m_pSoundDataMap->find(name);
    if (it == m_pSoundDataMap->end())
        return;
    QXSOUND_DATA *data = it->second;
    if (--data->nRef > 0)
        return;
    m_pSoundDataMap->erase(it);
    // A pool voice may still play the image: it is freed once no voice does.
    m_vecIdle2DData.push_back(data);
    FreeIdle2DImages();
}

void QxCSoundMgrMiles::Unload3DSoundData(const char *name)
{
    if (!m_bInit || !name || !m_p3DSoundDataMap)
        return;
    auto it = m_p3DSoundDataMap->find(name);
    if (it == m_p3DSoundDataMap->end())
        return;
    QXSOUND_DATA *data = it->second;
    if (--data->nRef > 0)
        return;
    // There is no idle list for 3D data: the wave goes at once, so no 3D voice may still need it.
    AIL_mem_free_lock(data->pData);
    delete data;
    m_p3DSoundDataMap->erase(it);
}

void QxCSoundMgrMiles::FreeIdle2DImages()
{
    for (size_t i = 0; i < m_vecIdle2DData.size();)
    {
        QXSOUND_DATA *data = m_vecIdle2DData[i];
        bool inUse = false;
        // Any status but SMP_DONE counts as use, so a paused voice keeps its image too.
        for (int v = 0; m_phSample && v < m_eChannel && !inUse; ++v)
            inUse = m_ppVoiceData[v] == data->pData && m_phSample[v] && AIL_sample_status(m_phSample[v]) != SMP_DONE;
        if (inUse)
        {
            ++i;
            continue;
        }
        // Clears the finished voices' entries, since a later image could be allocated at the same
        // address and be taken for this one.
        for (int v = 0; m_ppVoiceData && v < m_eChannel; ++v)
            if (m_ppVoiceData[v] == data->pData)
                m_ppVoiceData[v] = nullptr;
        AIL_mem_free_lock(data->pData);
        delete data;
        // The next record moves into place i, so i is not advanced.
        m_vecIdle2DData.erase(m_vecIdle2DData.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Frees the records whatever their counts, and nulls the caller's pointer because the loaders test
// it.
void QxCSoundMgrMiles::FreeDataMap(QXSOUND_DATA_MAP *&map)
{
    if (!map)
        return;
    for (auto &entry : *map)
    {
        AIL_mem_free_lock(entry.second->pData);
        delete entry.second;
    }
    delete map;
    map = nullptr;
}
