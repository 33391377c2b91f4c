/*
 * Points file descriptor 2 at a scratch file for the object's lifetime, so whatever the process
 * writes to standard error lands there and Text can read it back.
 */
#include "TestSupport/StderrCapture.h"

#include "TestSupport/WholeFile.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

StderrCapture::StderrCapture(const char *lcAll)
    : m_path(m_dir.File("stderr.txt")), m_nSaved(-1), m_bHadLcAll(false), m_pSink(nullptr), m_pContext(nullptr)
{
    PlatformGetDebugSink(&m_pSink, &m_pContext);
    PlatformSetDebugSink(nullptr, nullptr);
    const char *before = std::getenv("LC_ALL");
    m_bHadLcAll = before != nullptr;
    // Copied, since the setenv below may invalidate the pointer that getenv returned.
    m_strLcAll = before ? before : "";
    setenv("LC_ALL", lcAll, 1);
    // Flushed before the switch, so text buffered earlier still goes to the old standard error.
    std::fflush(stderr);
    m_nSaved = dup(2);
    const int file = open(m_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, 2);
    close(file);
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    dup2(m_nSaved, 2);
    close(m_nSaved);
    if (m_bHadLcAll)
        setenv("LC_ALL", m_strLcAll.c_str(), 1);
    else
        unsetenv("LC_ALL");
    PlatformSetDebugSink(m_pSink, m_pContext);
}

std::string StderrCapture::Text() const
{
    std::fflush(stderr);
    return ReadWholeFile(m_path);
}
