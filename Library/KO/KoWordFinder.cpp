/*
 * Finds dictionary words in text with a trie that has one node per byte. Adding a word marks the
 * trie unsorted, and the next Find or dump sorts the children of each node so that they can be
 * searched by bisection. Find walks the original text and a copy side by side: the copy,
 * lower-cased when case is ignored, supplies the bytes to match, while the positions reported
 * refer to the original. Ignored characters are skipped at character boundaries, so that the
 * second byte of a double-byte character is not mistaken for one.
 */
#include "KoWordFinder.h"

#include "Platform/Base/CodePage.h"
#include "Platform/Base/WinUserChar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

// A node stands for the bytes on the path from the root, and owns its children. m_nValue has
// meaning only when m_bTerminal is set, that is, when a word ends here.
struct KoWordFinder::Node
{
    explicit Node(char c) : m_cChar(c)
    {
    }
    virtual ~Node()
    {
        for (Node *child : m_Children)
            delete child;
    }

    // Children are found by binary search once sorted, by a linear scan before.
    Node *Child(char c, bool sorted) const
    {
        if (!sorted)
        {
            for (Node *child : m_Children)
                if (child->m_cChar == c)
                    return child;
            return nullptr;
        }
        // Bytes are compared unsigned, the order Sort uses. Where char is signed, bytes from 0x80
        // up would otherwise compare as negative and the search would miss them.
        auto it = std::lower_bound(m_Children.begin(), m_Children.end(), static_cast<unsigned char>(c),
                                   [](const Node *n, unsigned char v) { return Byte(n) < v; });
        return (it != m_Children.end() && (*it)->m_cChar == c) ? *it : nullptr;
    }
    static unsigned char Byte(const Node *n)
    {
        return static_cast<unsigned char>(n->m_cChar);
    }

    char m_cChar;
    bool m_bTerminal = false;
    int m_nValue = 0;
    std::vector<Node *> m_Children;
};

KoWordFinder::KoWordFinder(bool caseInsensitive, const char *ignoredChars)
    : m_pRoot(new Node(0)), m_bSorted(false), m_bCaseInsensitive(caseInsensitive)
{
    SetIgnoredCharSet(ignoredChars);
}

KoWordFinder::~KoWordFinder()
{
    // Taken apart without recursion: a long word makes a deep trie.
    std::vector<Node *> pending{m_pRoot};
    while (!pending.empty())
    {
        Node *node = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), node->m_Children.begin(), node->m_Children.end());
        // The children are already in pending; if the list were not emptied, the destructor of
        // Node would delete them too.
        node->m_Children.clear();
        delete node;
    }
}

void KoWordFinder::SetIgnoredCharSet(const char *chars)
{
    m_strIgnored = chars ? chars : "";
    // IsIgnored searches this string by bisection with the same unsigned comparison, so the two
    // must change together.
    std::sort(m_strIgnored.begin(), m_strIgnored.end(),
              [](char a, char b) { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); });
    m_strIgnored.erase(std::unique(m_strIgnored.begin(), m_strIgnored.end()), m_strIgnored.end());
}

bool KoWordFinder::IsIgnored(char c) const
{
    return std::binary_search(m_strIgnored.begin(), m_strIgnored.end(), c, [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
}

const char *KoWordFinder::SkipIgnored(const char *text) const
{
    while (*text && IsIgnored(*text))
        ++text;
    return text;
}

bool KoWordFinder::IsEmpty() const
{
    return m_pRoot->m_Children.empty();
}

// Words are stored byte for byte, with no change of case and no ignored characters dropped, so a
// word must already be in the form that Find matches against. Adding a word again replaces its
// value. An empty or null word is not added, which keeps the root from being terminal.
void KoWordFinder::AddToDictionary(const char *word, int value)
{
    if (!word || !*word)
        return;
    m_bSorted = false;
    Node *node = m_pRoot;
    for (const char *p = word; *p; ++p)
    {
        Node *child = node->Child(*p, false);
        if (!child)
        {
            child = new Node(*p);
            node->m_Children.push_back(child);
        }
        node = child;
    }
    node->m_bTerminal = true;
    node->m_nValue = value;
}

void KoWordFinder::Canonicalize(std::string &text) const
{
    if (m_bCaseInsensitive)
        CharLowerA(text.data());
    std::string out;
    out.reserve(text.size());
    const char *p = text.c_str();
    for (;;)
    {
        p = SkipIgnored(p);
        if (!*p)
            break;
        // Copies whole characters, so a trail byte that equals an ignored character stays. With
        // the space ignored and case folded, "A b" becomes "ab".
        const char *next = CharNextA(p);
        out.append(p, next);
        p = next;
    }
    text = std::move(out);
}

void KoWordFinder::RemoveIgnoredChars(std::string &text) const
{
    std::string out;
    out.reserve(text.size());
    for (const char *p = text.c_str(); *p;)
    {
        out.push_back(*p);
        p = SkipIgnored(p + 1);
    }
    text = std::move(out);
}

void KoWordFinder::Sort()
{
    std::vector<Node *> pending{m_pRoot};
    while (!pending.empty())
    {
        Node *node = pending.back();
        pending.pop_back();
        std::sort(node->m_Children.begin(), node->m_Children.end(),
                  [](const Node *a, const Node *b) { return Node::Byte(a) < Node::Byte(b); });
        pending.insert(pending.end(), node->m_Children.begin(), node->m_Children.end());
    }
    m_bSorted = true;
}

const char *KoWordFinder::Find(const char *text, FindResult *result)
{
    // Without a result from the caller, the outcome goes to m_LastResult. It is reset before the
    // null check, so a null text leaves no old match behind.
    FindResult &r = result ? *result : m_LastResult;
    r = FindResult();
    if (!text)
        return nullptr;
    if (!m_bSorted)
        Sort();

    // Matching reads a lower-cased copy when case is ignored; each call has its own copy, so
    // finders on other threads never share it, and any length of text fits.
    const char *scan = SkipIgnored(text);
    std::string work(scan);
    if (m_bCaseInsensitive)
        CharLowerA(work.data());
    // Maps a position in the original text to the same offset in the copy, which relies on
    // lower-casing in place keeping the length.
    auto byteAt = [&](const char *p) { return work[static_cast<size_t>(p - scan)]; };

    const Node *node = nullptr;
    bool boundary = true;
    const char *candidate = scan; // where the current try began; after a word, where that word ends
    const char *pos = scan;
    for (;;)
    {
        if (!node)
        {
            node = m_pRoot;
            boundary = true;
            candidate = pos;
        }
        // The walk goes on past a word to look for a longer one. With "ab" and "abcd" in the
        // dictionary, "abcx" first matches "ab", then fails at x and goes back to candidate, just
        // after "ab".
        if (node->m_bTerminal)
        {
            if (!r.m_pszStart)
                r.m_pszStart = candidate;
            r.m_nValue = node->m_nValue;
            boundary = true;
            candidate = pos;
        }
        const char c = byteAt(pos);
        // A try that runs into the end of the text without a word is given up like any other, so
        // that a shorter word starting later in the text is still found.
        if (!c && (r.m_pszStart || node == m_pRoot))
            break;
        const Node *child = c ? node->Child(c, true) : nullptr;
        if (child)
        {
            node = child;
            // After a lead byte the next position is inside a character, so nothing is skipped
            // there; the byte after that is a boundary again.
            boundary = boundary ? !IsDBCSLeadByte(static_cast<BYTE>(c)) : true;
            ++pos;
        }
        else
        {
            pos = candidate;
            if (r.m_pszStart)
                break;
            // The next try begins one whole character later, so a match cannot start on a trail
            // byte.
            pos = CharNextA(candidate);
            boundary = true;
            node = nullptr;
        }
        if (boundary)
            pos = SkipIgnored(pos);
    }

    // The length is measured in the original text, ignored characters included: with "-" ignored,
    // the word "ab" in "a-b-x" gives 4. Without a match the start is the end of the text and the
    // length 0, which is how a caller tells the two apart.
    if (r.m_pszStart)
        r.m_nLength = static_cast<int>(pos - r.m_pszStart);
    else
    {
        r.m_pszStart = pos;
        r.m_nLength = 0;
    }
    return pos;
}

void KoWordFinder::DumpToString(std::vector<std::string> &lines)
{
    if (!m_bSorted)
        Sort();

    // A line holds at most DUMP_LINE_MAX bytes: a longer word is cut at a character boundary so
    // that its value and the line end remain.
    auto emit = [&](const std::string &word, const Node *node) {
        char tail[32];
        if (node->m_bTerminal)
            std::snprintf(tail, sizeof(tail), ", %d\n", node->m_nValue);
        else
            std::snprintf(tail, sizeof(tail), ", ERR\n");
        // The tail is formatted first because its length sets the room for the word: a value of 7
        // takes four bytes, line end included.
        const size_t room = DUMP_LINE_MAX - std::strlen(tail);
        size_t keep = 0;
        while (keep < word.size())
        {
            const size_t next = static_cast<size_t>(CharNextA(word.c_str() + keep) - word.c_str());
            if (next > room || next == keep)
                break;
            keep = next;
        }
        lines.push_back(word.substr(0, keep) + tail);
    };

    // A step of the depth-first walk; next is the index of the child to visit when the walk
    // returns to this node.
    struct Frame
    {
        const Node *node;
        size_t next;
    };
    std::string prefix;
    std::vector<Frame> stack{{m_pRoot, 0}};
    // The root gets a line of its own just when the dictionary is empty; it has no word, so that
    // line reads ERR.
    if (m_pRoot->m_bTerminal || m_pRoot->m_Children.empty())
        emit(prefix, m_pRoot);
    while (!stack.empty())
    {
        Frame &top = stack.back();
        if (top.next < top.node->m_Children.size())
        {
            const Node *child = top.node->m_Children[top.next++];
            prefix.push_back(child->m_cChar);
            if (child->m_bTerminal || child->m_Children.empty())
                emit(prefix, child);
            // The push may move the stack's storage, so top must not be used after it.
            stack.push_back({child, 0});
        }
        else
        {
            stack.pop_back();
            // The prefix has one byte for each node below the root, so it is already empty when
            // the root itself is popped.
            if (!prefix.empty())
                prefix.pop_back();
        }
    }
}
