// Builds IRD archives byte by byte for the tests of the archive reader and of what reads through
// it (the sound manager, kopack), following the format's rules (node 0 for the free chain, new
// children linked after the first one), and lets a test break them. Header only: the tests that
// use it link the utility library.
#pragma once

#include "KoCIRD.h"
#include "KoIRDFormat.h"
#include "KoMD5.h"

#include "TestSupport/WholeFile.h"

#include <cstring>
#include <string>
#include <vector>

class KoIRDTestArchive
{
  public:
    KoIRDTestArchive() : m_nodes(1)
    {
        memset(&m_header, 0, sizeof(m_header));
        memcpy(m_header.szMagic, "IRD", 3);
        memcpy(m_header.szVersion, "0.2", 3);
        m_header.nRootIndex = KOIRD_NONE;
        memset(&m_nodes[0], 0, sizeof(KoIRDFILEINFO));
    }

    int AddFolder(int parent, const std::string &name)
    {
        return Add(parent, name, KOIRD_ATTR_FOLDER, nullptr);
    }

    int AddFile(int parent, const std::string &name, const std::string &content)
    {
        return Add(parent, name, KOIRD_ATTR_FILE, &content);
    }

    KoIRDHEADER &Header()
    {
        return m_header;
    }
    KoIRDFILEINFO &Node(int index)
    {
        return m_nodes[index];
    }
    std::string &Data()
    {
        return m_data;
    }

    // Writes base + ".IRH" and base + ".IRD"; base is a path without extension.
    void Write(const std::string &base) const
    {
        std::string index(reinterpret_cast<const char *>(&m_header), sizeof(m_header));
        index.append(reinterpret_cast<const char *>(m_nodes.data()), m_nodes.size() * sizeof(KoIRDFILEINFO));
        WriteWholeFile(base + ".IRH", index);
        WriteWholeFile(base + ".IRD", m_data);
    }

  private:
    int Add(int parent, const std::string &name, uint32_t attributes, const std::string *content)
    {
        KoIRDFILEINFO node;
        memset(&node, 0, sizeof(node));
        node.nNext = KOIRD_NONE;
        node.nParent = parent;
        node.nChild = KOIRD_NONE;
        node.dwAttributes = attributes;
        strncpy(node.szName, name.c_str(), sizeof(node.szName) - 1);
        if (content)
        {
            node.dwOffset = static_cast<uint32_t>(m_data.size());
            node.dwLength = static_cast<uint32_t>(content->size());
            koMD5Hex(node.szMD5, content->data(), static_cast<int>(content->size()));
            node.ftLastWriteTime.dwLowDateTime = 0x12345678;
            m_data += *content;
            m_header.dwAppendedSize += node.dwLength;
        }
        const int index = static_cast<int>(m_nodes.size());
        m_nodes.push_back(node);
        m_header.nNodeNum = index;
        // The first child starts the chain; every later one goes directly after the first.
        int32_t &first = parent == KOIRD_ROOT ? m_header.nRootIndex : m_nodes[parent].nChild;
        if (first == KOIRD_NONE)
            first = index;
        else
        {
            m_nodes[index].nNext = m_nodes[first].nNext;
            m_nodes[first].nNext = index;
        }
        return index;
    }

    KoIRDHEADER m_header;
    std::vector<KoIRDFILEINFO> m_nodes;
    std::string m_data;
};

// The bytes of an entry from its read position to its end, read in small pieces.
inline std::string ReadEntryText(KoCIRDFile *entry)
{
    std::string text;
    char buffer[7];
    while (unsigned got = entry->fRead(buffer, sizeof(buffer)))
        text.append(buffer, got);
    return text;
}

// Opens, reads and closes an entry; "<none>" when it does not open.
inline std::string ReadEntry(KoCIRD &ird, const char *path)
{
    KoCIRDFile *entry = ird.OpenFile(path);
    if (!entry)
        return "<none>";
    std::string text = ReadEntryText(entry);
    ird.CloseFile(entry);
    return text;
}

// The names a search returns, in order.
inline std::vector<std::string> FindAll(KoCIRD &ird, const char *text, int recursive)
{
    std::vector<std::string> names;
    KoIRDFILEINFO info;
    KoIRDFINDINFO *state = ird.FindFirstFileA(&info, text, recursive);
    if (!state)
        return names;
    do
        names.push_back(info.szName);
    while (ird.FindNextFileA(state, &info));
    ird.FindClose(state);
    return names;
}
