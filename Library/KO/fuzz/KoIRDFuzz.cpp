// Random archives through the IRD reader and writer. An input is a control byte, the index
// file's length (16 bits), the index file and then the data file. The archive is opened
// read-only and walked every way a caller can (searches over the tree, folder changes, every
// entry opened by path and by index and read through), then opened for editing, patched and
// compacted. Opening may refuse the archive and each step may fail, but nothing may crash or
// overrun, and a patch or compaction that reports success must leave an archive that opens.
#include "KoCIRD.h"
#include "KoMD5.h"

#include "TestSupport/FuzzInput.h"
#include "TestSupport/FuzzScratch.h"
#include "TestSupport/KoIRDTestArchive.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
const char kArchive[] = "fuzz";

std::string ArchivePath()
{
    return SbFuzz::ScratchFile("fuzz.IRD");
}

// The path of node i from the root ("\a\b"), or empty when its parent chain is broken.
std::string NodePath(KoCIRDResource &resource, int index)
{
    std::string path;
    const int count = resource.GetTotalFileNum();
    for (int steps = 0; index > 0 && steps <= count; ++steps)
    {
        const KoIRDFILEINFO *node = resource.GetNode(index);
        if (!node)
            return std::string();
        path = "\\" + std::string(node->szName) + path;
        index = node->nParent;
    }
    return index == KOIRD_ROOT ? path : std::string();
}

void ReadThrough(KoCIRDFile *entry)
{
    if (!entry)
        return;
    KoIRDFILEINFO info;
    entry->GetFileInfo(&info);
    char buffer[512];
    while (entry->fRead(buffer, sizeof(buffer)))
    {
    }
    entry->fEOF();
    entry->fError();
    if (entry->fSeek(-1, 2))
        entry->fGetC();
    entry->fSeek(0, 0);
    entry->fGetC();
    entry->fSeek(3, 1);
    entry->fRead(buffer, 7);
    entry->fTell();
}

void Search(KoCIRD &ird, const char *text, int recursive, int limit)
{
    KoIRDFILEINFO info;
    KoIRDFINDINFO *state = ird.FindFirstFileA(&info, text, recursive);
    if (!state)
        return;
    for (int i = 0; i < limit && ird.FindNextFileA(state, &info); ++i)
    {
    }
    ird.FindClose(state);
}

void Walk(KoCIRD &ird)
{
    KoCIRDResource &resource = *ird.m_pIRDResource;
    const int count = resource.GetTotalFileNum();
    Search(ird, "*", 1, count + 4);
    Search(ird, "*.*", 0, count + 4);
    Search(ird, "\\?a*", 1, count + 4);
    for (int i = 1; i <= count && i <= 64; ++i)
    {
        const KoIRDFILEINFO *node = resource.GetNode(i);
        const std::string path = NodePath(resource, i);
        if (!path.empty() && node->dwAttributes == KOIRD_ATTR_FOLDER)
        {
            ird.SetCurFolder(path.c_str());
            Search(ird, "*", 0, count + 4);
            if (node->nChild > 0 && resource.GetNode(node->nChild))
            {
                // An entry by its bare name in the current folder.
                KoCIRDFile *entry = ird.OpenFile(resource.GetNode(node->nChild)->szName);
                ReadThrough(entry);
                if (entry)
                    ird.CloseFile(entry);
            }
            ird.SetCurFolder("..");
            Search(ird, (path + "\\*").c_str(), 1, count + 4);
            ird.SetCurFolder(nullptr);
        }
        else if (!path.empty())
        {
            KoCIRDFile *entry = ird.OpenFile(path.c_str());
            ReadThrough(entry);
            if (entry)
                ird.CloseFile(entry);
        }
        KoCIRDFile *entry = resource.OpenFile(i);
        ReadThrough(entry);
        if (entry)
            ird.CloseFile(entry);
    }
    resource.CheckListIntegrity();
    resource.CheckFileIntegrity();
}

// Whether the archive opens read-only; opening for editing must not break what opened before.
void MustOpen(const char *step)
{
    KoCIRD ird;
    if (!ird.OpenIRD(ArchivePath().c_str(), 1))
    {
        fprintf(stderr, "the archive no longer opens after %s\n", step);
        abort();
    }
    ird.CloseIRD();
}

// The first file node, for the patch to replace.
int FirstFile(KoCIRDResource &resource)
{
    for (int i = 1; i <= resource.GetTotalFileNum(); ++i)
    {
        if (resource.GetNode(i)->dwAttributes == KOIRD_ATTR_FILE)
            return i;
    }
    return 0;
}

// Whether a link of the tree (the root, a sibling, a child or a parent) names a free record.
// Compaction drops free records, so such a link would dangle afterwards: an archive like that
// is to be refused when it is opened, and is not edited here.
bool LinksToFreeRecord(KoCIRDResource &resource)
{
    auto isFree = [&](int32_t link) {
        const KoIRDFILEINFO *node = link > 0 ? resource.GetNode(link) : nullptr;
        return node && node->dwAttributes == KOIRD_ATTR_FREE;
    };
    if (isFree(resource.GetHeader().nRootIndex))
        return true;
    for (int i = 1; i <= resource.GetTotalFileNum(); ++i)
    {
        const KoIRDFILEINFO *node = resource.GetNode(i);
        if (node->dwAttributes != KOIRD_ATTR_FREE &&
            (isFree(node->nNext) || isFree(node->nChild) || isFree(node->nParent)))
            return true;
    }
    return false;
}

void Edit(uint8_t control, const std::string &data)
{
    KoCIRD ird;
    if (!ird.OpenIRD(ArchivePath().c_str(), 0))
        return;
    KoCIRDResource &resource = *ird.m_pIRDResource;
    if (LinksToFreeRecord(resource))
        return;
    // Bits 0-1: a new entry in a new folder, or the first file replaced by fewer, as many or
    // more bytes; bit 2 patches from the first folder.
    std::string path = "\\fuzz folder\\new.bin";
    std::string content = data.substr(0, control >> 3);
    const int file = FirstFile(resource);
    if (file && (control & 3))
    {
        path = NodePath(resource, file);
        const uint32_t length = resource.GetNode(file)->dwLength;
        const uint32_t sizes[3] = {length / 2, length, length + 1 + (control >> 3)};
        content.assign(std::min<uint32_t>(sizes[(control & 3) - 1], 1 << 16), 'p');
    }
    if (control & 4)
    {
        for (int i = 1; i <= resource.GetTotalFileNum(); ++i)
        {
            if (resource.GetNode(i)->dwAttributes == KOIRD_ATTR_FOLDER)
            {
                ird.SetCurFolder(NodePath(resource, i).c_str());
                break;
            }
        }
    }
    char digest[33];
    koMD5Hex(digest, content.data(), static_cast<int>(content.size()));
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    memset(&attributes, 0, sizeof(attributes));
    const int patched = !path.empty() && ird.PatchFile(path.c_str(), content.data(),
                                                       static_cast<unsigned>(content.size()), digest, attributes);
    ird.CloseIRD();
    if (patched)
        MustOpen("PatchFile");

    if (!ird.OpenIRD(ArchivePath().c_str(), 0))
        return;
    const int compacted = ird.Optimize(0.0f);
    ird.CloseIRD();
    if (compacted >= 0)
        MustOpen("Optimize");
}

// The tests' archive builder and the writer itself make the seeds.
void MakeSeeds(const char *folder)
{
    auto pack = [&](const std::string &name, uint8_t control) {
        std::string index = ReadWholeFile(SbFuzz::ScratchFile("seed.IRH"));
        std::string data = ReadWholeFile(SbFuzz::ScratchFile("seed.IRD"));
        std::string seed(1, static_cast<char>(control));
        seed += static_cast<char>(index.size() & 0xff);
        seed += static_cast<char>(index.size() >> 8 & 0xff);
        SbFuzz::WriteSeed(folder, name, seed + index + data);
    };
    KoIRDTestArchive tree;
    const int maps = tree.AddFolder(KOIRD_ROOT, "Map");
    tree.AddFile(maps, "a.txt", "alpha");
    tree.AddFile(maps, "b.dat", std::string(40, 'b'));
    const int deep = tree.AddFolder(maps, "Deep");
    tree.AddFile(deep, "c", "c");
    tree.AddFile(KOIRD_ROOT, "ReadMe.TXT", "read me");
    tree.Write(SbFuzz::ScratchFile("seed"));
    pack("tree", 0x21);
    pack("tree-grow", 0x13);

    // Patched entries leave free records behind: the input of compaction.
    KoCIRD ird;
    ird.NewIRD(SbFuzz::ScratchFile("seed.IRD").c_str());
    WIN32_FILE_ATTRIBUTE_DATA attributes;
    memset(&attributes, 0, sizeof(attributes));
    const char *const texts[] = {"first", "second text", "x", "a longer text than the others"};
    const char *const paths[] = {"\\a.txt", "\\Sub\\b.txt", "\\a.txt", "\\Sub\\b.txt"};
    for (int i = 0; i < 4; ++i)
    {
        char digest[33];
        koMD5Hex(digest, texts[i], static_cast<int>(strlen(texts[i])));
        ird.SetCurFolder(nullptr);
        ird.PatchFile(paths[i], texts[i], static_cast<unsigned>(strlen(texts[i])), digest, attributes);
    }
    ird.CloseIRD();
    pack("patched", 0x0a);
    pack("patched-new", 0x40);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (const char *folder = SbFuzz::SeedFolder())
    {
        MakeSeeds(folder);
        exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *pData, size_t nSize)
{
    FuzzInput input(pData, nSize);
    const uint8_t control = input.Byte();
    const std::string index = input.Take(input.Word16());
    const std::string data = input.Rest();
    const std::string base = SbFuzz::ScratchFile(kArchive);
    SbFuzz::WriteFile(base + ".IRH", index);
    SbFuzz::WriteFile(base + ".IRD", data);

    {
        KoCIRD ird;
        if (!ird.OpenIRD(ArchivePath().c_str(), 1))
            return 0;
        Walk(ird);
        ird.CloseIRD();
    }
    Edit(control, data);
    return 0;
}
