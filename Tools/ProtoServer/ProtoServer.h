// ProtoServer: the local protocol server that tests run the network client against (and that the
// game can be run against). It listens on 127.0.0.1 only, speaks the game's frames and plays a
// ProtoScenario, one step after the other, on a thread of its own (Start) or on the caller's
// (Run); while a step waits (expect, stall, serve) the scenario's rules answer the requests they
// name; a request that no rule names fails the scenario with its name. It records every frame it
// reads, logs what took each one and names the line of a step that failed. It owns its sockets;
// after the last step it keeps the connection open until Stop.
#pragma once

#include "ProtoScenario.h"

#include "Platform/Net/WinSock2.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ProtoFrame
{
    uint16_t id;
    std::vector<uint8_t> body;
};

class ProtoServer
{
  public:
    ProtoServer();
    ~ProtoServer();

    bool Load(const std::string &text); // false: GetError names the line
    bool LoadFile(const std::string &path);
    bool Listen(uint16_t port); // 0: any port (GetPort says which)
    uint16_t GetPort() const;
    void SetPeer(const std::string &name, uint16_t port); // @name: 127.0.0.1 at that port
    void SetStepTimeout(uint32_t ms);                     // how long accept and expect wait (default 5000)
    void SetTrace(bool on);                               // each step and frame to standard error
    void SetLogFile(FILE *pFile);                         // each log line there too, as it comes

    bool Start();           // plays the scenario on a thread
    bool Wait(uint32_t ms); // true when the scenario ended within ms
    bool Run();             // plays it here; true when every step passed
    void Stop();            // ends the thread and closes the sockets
    bool Passed() const;
    std::string GetError() const;
    std::vector<ProtoFrame> GetFrames() const;
    // Each request read and what took it: "MSG_X: answered by line N with MSG_Y", "... taken by
    // the expect of line N", "... taken unanswered by line N", "... no rule takes it".
    std::vector<std::string> GetLog() const;
    // What a test ends on: empty when the scenario passed, or is serving at its last step with
    // every request so far taken; else what went wrong (the failed step, the request no rule
    // took, or the step it still waits at).
    std::string GetVerdict() const;
    // True once the first count steps have passed (a test then runs its client on to the answer it
    // knows is sent); false when the scenario ends short of them or ms go by first.
    bool WaitPlayed(size_t count, uint32_t ms);
    size_t GetPlayed() const; // the steps passed so far

    ProtoServer(const ProtoServer &) = delete;
    ProtoServer &operator=(const ProtoServer &) = delete;

  private:
    bool Play();
    bool Step(const ProtoStep &step);
    bool Accept();
    bool Expect(const ProtoStep &step);
    bool Stall(const ProtoStep &step);
    bool Serve(const ProtoStep &step);
    bool SendBody(const ProtoStep &step);
    // The body of a send or of a rule's answer; the request frame fills in its echoes.
    bool MakeBody(const SB_BODY *pBody, const std::vector<ProtoValue> &values, const ProtoFrame *pRequest,
                  std::vector<uint8_t> *pOut, std::string *pError) const;
    void QueueFrame(uint16_t id, const std::vector<uint8_t> &body);
    bool Answer(const ProtoFrame &frame, const ProtoStep &step, bool *pTaken); // the rules' answers to one request
    bool Write(const uint8_t *p, size_t n);
    enum ReadResult
    {
        READ_FRAME,
        READ_NONE, // nothing within the time
        READ_ENDED // the connection closed, failed or sent a frame too large
    };
    ReadResult ReadFrame(ProtoFrame *pFrame, uint32_t ms);
    void Record(const ProtoFrame &frame);
    void Note(const std::string &line);
    bool Refuse(const ProtoFrame &frame, const ProtoStep &step); // a request no rule names: the scenario fails
    bool Sleep(uint32_t ms);
    bool Fail(const ProtoStep &step, const std::string &message);
    void CloseConnection();

    ProtoScenario m_scenario;
    SOCKET m_hListen = INVALID_SOCKET;
    SOCKET m_hConn = INVALID_SOCKET;
    uint16_t m_nPort = 0;
    std::map<std::string, uint16_t> m_peers;
    uint32_t m_nTimeout = 5000;
    uint32_t m_nSplit = 0;
    uint32_t m_nGarbageSeed = 0x2545F491u;
    bool m_bTrace = false;
    FILE *m_pLogFile = nullptr;
    std::vector<uint8_t> m_inbox;
    std::vector<ProtoFrame> m_pending; // frames a stall read that no rule took, for the next expect
    std::vector<uint8_t> m_outbox;     // frames of consecutive sends, written together
    bool m_bMoreSends = false;         // the step being played is a send followed by another

    std::thread m_thread;
    std::atomic<bool> m_bStop{false};
    mutable std::mutex m_lock;
    std::condition_variable m_done;
    bool m_bEnded = false;
    bool m_bPassed = false;
    std::string m_error;
    std::vector<ProtoFrame> m_frames;
    std::vector<std::string> m_log;
    size_t m_nPlayed = 0;
};
