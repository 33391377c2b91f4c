// PatchConnection: a connection a download reads a body from (the raw socket client or the
// internet library's request), registered with SetCurrentConnection while a try runs so that a
// stop on the window thread can close it and end a blocked read at once. The owner keeps it on its
// stack; the registration holds only a pointer.
#pragma once

class PatchConnection
{
  public:
    virtual ~PatchConnection() = default;
    // Up to size bytes of the body; 0 at its end; negative on failure, and always once the
    // connection has been closed.
    virtual int Receive(char *buffer, int size) = 0;
    // Ends the connection; safe from another thread while Receive waits.
    virtual void Close() = 0;
};
