/*
 * Routes the process's debug output into a string, passing the object through the sink's context
 * pointer.
 */
#include "TestSupport/DebugCapture.h"

#include "Platform/Base/WinBaseTesting.h"

DebugCapture::DebugCapture()
{
    PlatformSetDebugSink(&DebugCapture::Sink, this);
}

DebugCapture::~DebugCapture()
{
    PlatformSetDebugSink(nullptr, nullptr);
}

// Returns a copy, so the caller can read it without the lock.
std::string DebugCapture::Text() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_text;
}

void DebugCapture::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_text.clear();
}

void DebugCapture::Sink(const char *text, void *context)
{
    auto *self = static_cast<DebugCapture *>(context);
    std::lock_guard<std::mutex> guard(self->m_lock);
    self->m_text += text;
}
