// The common save dialog on GTK's file chooser, or answered by a test's script.
#include "Platform/Desktop/CommDlg.h"
#include "Platform/Desktop/CommDlgTesting.h"

#include "Platform/Base/WinBase.h"
#include "Platform/Desktop/DesktopBackend.h"

#include <gtk/gtk.h>

#include <cstring>
#include <mutex>
#include <string>

namespace
{
// Held for the whole scripted answer, not just to read the pointer, so the script object cannot
// finish its destructor while it is being asked. Its own m_lock is taken inside this one; taking
// the two in the opposite order could deadlock.
std::mutex g_scriptLock;
PlatformScriptedFileDialogs *g_script = nullptr;
// One value per thread. GetSaveFileNameA clears it first, so a plain cancel leaves 0 for
// CommDlgExtendedError.
thread_local DWORD t_error = 0;

// The filter's (description, pattern) pairs; the list ends at an empty description.
std::vector<std::pair<std::string, std::string>> FilterPairs(LPCSTR filter)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // Bounded: a filter without its double NUL must not run on forever.
    for (int guard = 0; filter && *filter && guard < 64; ++guard)
    {
        // Each string is copied up to its NUL and the pointer moved one past it. "Log file
        // (*.log)\0*.log\0\0" gives one pair and then stands on the closing NUL, which ends the
        // loop.
        std::string description = filter;
        filter += description.size() + 1;
        std::string pattern = filter;
        filter += pattern.size() + 1;
        pairs.emplace_back(description, pattern);
        // With an empty pattern the pointer may already be past the list's final NUL, so nothing
        // more may be read. The pair itself is kept.
        if (pattern.empty())
            break;
    }
    return pairs;
}

// Gives the chosen name the default extension when it has none, as the Windows dialog does.
std::string WithExtension(std::string path, LPCSTR extension)
{
    if (!extension || !*extension)
        return path;
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // A dot in a directory name is no extension: in "/a.b/log" the last dot is at 2 and the last
    // slash at 4, so the default extension is still added.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        path += std::string(".") + extension;
    return path;
}

// Shared end of the scripted and the GTK route: completes the name, copies it out and sets the
// offsets. On failure the offsets stay as they were.
BOOL Answer(LPOPENFILENAMEA ofn, const std::string &chosen)
{
    const std::string path = WithExtension(chosen, ofn->lpstrDefExt);
    // The closing NUL counts: a path of 9 bytes needs an nMaxFile of at least 10.
    if (!ofn->lpstrFile || path.size() + 1 > ofn->nMaxFile)
    {
        t_error = FNERR_BUFFERTOOSMALL;
        // As on Windows, the first two bytes tell the size needed.
        if (ofn->lpstrFile && ofn->nMaxFile >= 2)
        {
            const WORD needed = static_cast<WORD>(path.size() + 1 > 0xFFFF ? 0xFFFF : path.size() + 1);
            std::memcpy(ofn->lpstrFile, &needed, sizeof(needed));
        }
        return FALSE;
    }
    std::memcpy(ofn->lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.find_last_of('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = path.find_last_of('.');
    ofn->nFileOffset = static_cast<WORD>(name);
    // For "/tmp/a.log" the name starts at 5 and the extension at 7. Without a dot in the name the
    // offset is the path's length, so it points at the NUL.
    ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= name ? dot + 1 : path.size());
    return TRUE;
}
} // namespace

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    t_error = 0;
    if (!ofn)
    {
        t_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    {
        std::lock_guard<std::mutex> guard(g_scriptLock);
        if (g_script)
        {
            // The script is asked before the desktop is started, so a scripted run needs no
            // display.
            std::optional<std::string> answer = g_script->Answer(*ofn);
            return answer ? Answer(ofn, *answer) : FALSE;
        }
    }
    if (!DesktopBackend::Start())
    {
        OutputDebugStringA("GetSaveFileName: no desktop to ask on\n");
        t_error = CDERR_INITIALIZATION;
        return FALSE;
    }
    GtkWindow *parent = nullptr;
    if (DesktopBackend::Part *part = DesktopBackend::PartOf(ofn->hwndOwner))
        parent = GTK_WINDOW(part->toplevel);
    const std::string title = ofn->lpstrTitle ? DesktopBackend::ToUtf8(ofn->lpstrTitle, std::strlen(ofn->lpstrTitle))
                                              : std::string("Save As");
    GtkWidget *dialog = gtk_file_chooser_dialog_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, (ofn->Flags & OFN_OVERWRITEPROMPT) != 0);
    for (const auto &pair : FilterPairs(ofn->lpstrFilter))
    {
        GtkFileFilter *filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, DesktopBackend::ToUtf8(pair.first.data(), pair.first.size()).c_str());
        // Windows separates several patterns with ';'.
        size_t start = 0;
        // "*.log;*.txt" gives "*.log" from 0 and "*.txt" from 6. After a trailing ';' start equals
        // the size; that last, empty piece is skipped and ends the loop.
        while (start <= pair.second.size())
        {
            const size_t end = pair.second.find(';', start);
            const std::string pattern =
                pair.second.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!pattern.empty())
                gtk_file_filter_add_pattern(filter, pattern.c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        gtk_file_chooser_add_filter(chooser, filter);
    }
    if (ofn->lpstrInitialDir)
        gtk_file_chooser_set_current_folder(chooser, ofn->lpstrInitialDir);
    // strlen runs only once memchr has found a NUL within nMaxFile; a buffer without one is not
    // read as a name.
    if (ofn->lpstrFile && ofn->nMaxFile && ofn->lpstrFile[0] &&
        std::memchr(ofn->lpstrFile, '\0', ofn->nMaxFile) != nullptr)
        gtk_file_chooser_set_current_name(chooser,
                                          DesktopBackend::ToUtf8(ofn->lpstrFile, std::strlen(ofn->lpstrFile)).c_str());
    BOOL result = FALSE;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT)
    {
        // GTK gives null when the choice has no local file name, and the result then stays FALSE.
        // The string belongs to the caller, hence g_free once Answer has copied it.
        if (gchar *file = gtk_file_chooser_get_filename(chooser))
        {
            result = Answer(ofn, file);
            g_free(file);
        }
    }
    gtk_widget_destroy(dialog);
    return result;
}

DWORD CommDlgExtendedError()
{
    return t_error;
}

PlatformScriptedFileDialogs::PlatformScriptedFileDialogs()
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    g_script = this;
}

PlatformScriptedFileDialogs::~PlatformScriptedFileDialogs()
{
    std::lock_guard<std::mutex> guard(g_scriptLock);
    // A newer script may have taken this one's place; its registration must survive this
    // destructor.
    if (g_script == this)
        g_script = nullptr;
}

void PlatformScriptedFileDialogs::AddPath(const std::string &path)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers.emplace_back(path);
}

void PlatformScriptedFileDialogs::AddCancel()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answers.emplace_back(std::nullopt);
}

std::vector<PlatformScriptedFileDialogs::Shown> PlatformScriptedFileDialogs::Dialogs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shown;
}

std::optional<std::string> PlatformScriptedFileDialogs::Answer(const OPENFILENAMEA &ofn)
{
    // Built before m_lock is taken since it uses only the caller's data. One pair becomes "Log
    // file (*.log)|*.log".
    std::string filter;
    for (const auto &pair : FilterPairs(ofn.lpstrFilter))
        filter += (filter.empty() ? "" : "|") + pair.first + "|" + pair.second;
    std::lock_guard<std::mutex> guard(m_lock);
    m_shown.push_back({ofn.hwndOwner, filter, ofn.lpstrDefExt ? ofn.lpstrDefExt : "", ofn.Flags, ofn.nMaxFile});
    return m_next < m_answers.size() ? m_answers[m_next++] : std::nullopt;
}
