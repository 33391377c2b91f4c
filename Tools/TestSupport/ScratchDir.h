// A fresh folder under /tmp for one test (or one benchmark run), removed with everything in it
// when the ScratchDir goes. The test owns it; paths handed out stay valid while it lives.
#pragma once

#include <string>

class ScratchDir
{
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &Path() const;
    std::string File(const std::string &name) const;
    std::string Write(const std::string &name, const std::string &bytes) const;

  private:
    std::string m_path;
};
