/*
 * Plays a parsed scenario against one client connection at a time on a loopback socket, recording
 * what came and what was done with it. Play walks the steps in order through Step; ReadFrame cuts
 * incoming frames out of m_inbox, QueueFrame gathers outgoing ones in m_outbox for a single Write.
 * Requests read during expect, stall or serve can go to Answer, which applies the rules. Playing
 * runs on Start's thread or, with Run, on the caller's; m_lock guards the log, frames, progress
 * and outcome that other threads may ask for meanwhile. A scenario must be loaded and Listen must
 * succeed before playing.
 */
#include "ProtoServer.h"

#include "SbMsgNew.h"
#include "WQByteQueue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace
{
// The longest body ReadFrame accepts. Checking against it first also keeps 6 + nBody from wrapping
// in 32 bits.
constexpr uint32_t MAX_FRAME_BODY = 16u << 20;
// Waits are cut into slices of this length so that m_bStop is noticed soon after Stop sets it.
constexpr uint32_t SLICE_MS = 20;

std::string Hex(const uint8_t *p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i)
    {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Milliseconds of a steady clock cut to 32 bits, so the value wraps after about 49 days. Use it
// for differences alone: unsigned subtraction stays right across the wrap, as 0x10 - 0xFFFFFFF0
// gives 32.
uint32_t ClockMs()
{
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// The message's name for logs and errors; an id without a known body still gets a readable text,
// such as "id 77".
std::string Name(uint16_t id)
{
    const SB_BODY *pBody = SbFindBodyById(id);
    return pBody ? pBody->name : "id " + std::to_string(id);
}

// Waits at most ms for the socket to become readable (or writable).
int Ready(SOCKET s, bool bWrite, uint32_t ms)
{
    // select rewrites the set and so it is built anew on each call. The result is above zero when
    // ready, 0 on timeout and SOCKET_ERROR on failure; the read loops here treat the last two
    // alike.
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    timeval tv;
    tv.tv_sec = static_cast<LONG>(ms / 1000);
    // The rest below a second, in microseconds: 1500 ms becomes 1 s and 500000 us.
    tv.tv_usec = static_cast<LONG>(ms % 1000 * 1000);
    return bWrite ? select(0, nullptr, &set, nullptr, &tv) : select(0, &set, nullptr, nullptr, &tv);
}
} // namespace

ProtoServer::ProtoServer()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
}

ProtoServer::~ProtoServer()
{
    // The playing thread may still be using the listening socket, so it is joined before the
    // socket is closed; WSACleanup comes after both because it ends the use of Winsock.
    Stop();
    if (m_hListen != INVALID_SOCKET)
        closesocket(m_hListen);
    WSACleanup();
}

bool ProtoServer::Load(const std::string &text)
{
    if (m_scenario.Parse(text))
        return true;
    m_error = m_scenario.GetError();
    return false;
}

bool ProtoServer::LoadFile(const std::string &path)
{
    if (m_scenario.ParseFile(path))
        return true;
    m_error = m_scenario.GetError();
    return false;
}

bool ProtoServer::Listen(uint16_t port)
{
    m_hListen = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (m_hListen == INVALID_SOCKET)
    {
        m_error = "no socket: " + std::to_string(WSAGetLastError());
        return false;
    }
    int on = 1;
    setsockopt(m_hListen, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char *>(&on), sizeof(on));
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK); // tests and local runs only: never another address
    int len = sizeof(a);
    // getsockname reads back the address really bound: with port 0 the system picks a free port,
    // and GetPort must report that one rather than 0.
    if (bind(m_hListen, reinterpret_cast<sockaddr *>(&a), sizeof(a)) == SOCKET_ERROR ||
        listen(m_hListen, 8) == SOCKET_ERROR ||
        getsockname(m_hListen, reinterpret_cast<sockaddr *>(&a), &len) == SOCKET_ERROR)
    {
        m_error = "cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::to_string(WSAGetLastError());
        return false;
    }
    m_nPort = ntohs(a.sin_port);
    return true;
}

uint16_t ProtoServer::GetPort() const
{
    return m_nPort;
}

// The playing thread reads m_peers without the lock, so name the peers before Start. Naming one
// again replaces its port.
void ProtoServer::SetPeer(const std::string &name, uint16_t port)
{
    m_peers[name] = port;
}

void ProtoServer::SetStepTimeout(uint32_t ms)
{
    m_nTimeout = ms;
}

void ProtoServer::SetTrace(bool on)
{
    m_bTrace = on;
}

// The file is neither opened nor closed here, so it must stay open as long as anything can be
// noted; null turns the copy off.
void ProtoServer::SetLogFile(FILE *pFile)
{
    m_pLogFile = pFile;
}

// Refuses when a thread has not been joined yet or nothing listens. The thread outlives the
// scenario: after Play it idles until Stop, and closes the connection itself, so no other thread
// touches m_hConn meanwhile.
bool ProtoServer::Start()
{
    if (m_thread.joinable() || m_hListen == INVALID_SOCKET)
        return false;
    m_bStop = false;
    m_thread = std::thread([this] {
        Play();
        // Keep the connection for the client until told to stop.
        while (!m_bStop)
            Sleep(SLICE_MS);
        CloseConnection();
    });
    return true;
}

// True once the scenario has ended, whether it passed or not; false if ms ran out first. Ask
// Passed for the outcome.
bool ProtoServer::Wait(uint32_t ms)
{
    std::unique_lock<std::mutex> hold(m_lock);
    return m_done.wait_for(hold, std::chrono::milliseconds(ms), [this] { return m_bEnded; });
}

bool ProtoServer::WaitPlayed(size_t count, uint32_t ms)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // The end of the scenario also wakes the wait, since a failed one will never reach the count;
    // the return value then tells whether the count was reached.
    m_done.wait_for(hold, std::chrono::milliseconds(ms), [this, count] { return m_nPlayed >= count || m_bEnded; });
    return m_nPlayed >= count;
}

size_t ProtoServer::GetPlayed() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_nPlayed;
}

// Plays on the calling thread and closes the connection as soon as the scenario ends, where Start
// would keep it open until Stop.
bool ProtoServer::Run()
{
    bool bPassed = Play();
    CloseConnection();
    return bPassed;
}

// The flag is seen by the sliced waits and by ReadFrame, which makes the join short. Calling it
// again, or without a Start, does nothing more.
void ProtoServer::Stop()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

// False while the scenario still plays as well as after a failure; Wait tells the two apart.
bool ProtoServer::Passed() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_bEnded && m_bPassed;
}

std::string ProtoServer::GetError() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_error;
}

std::vector<ProtoFrame> ProtoServer::GetFrames() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_frames;
}

std::vector<std::string> ProtoServer::GetLog() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_log;
}

// An empty text means nothing is wrong so far. The first error goes before all else; after that, a
// scenario still under way is judged by the step it stands at.
std::string ProtoServer::GetVerdict() const
{
    const std::vector<ProtoStep> &steps = m_scenario.GetSteps();
    std::lock_guard<std::mutex> hold(m_lock);
    if (!m_error.empty())
        return m_error;
    if (m_bEnded)
        return m_bPassed ? std::string() : "the scenario failed";
    // Serving at the last step is where a session's server stays while the client plays on.
    if (m_nPlayed + 1 == steps.size() && steps.back().kind == ProtoStep::SERVE)
        return std::string();
    // All steps are played but Play has not yet set m_bEnded, so there is no waiting step to name.
    if (m_nPlayed >= steps.size())
        return std::string();
    // m_nPlayed counts finished steps and so is also the index of the current one: with 3 of 10
    // played, steps[3] is named as step 4 of 10.
    return "the scenario waits at " + ProtoWhere(steps[m_nPlayed].line, steps[m_nPlayed].file) + " (step " +
           std::to_string(m_nPlayed + 1) + " of " + std::to_string(steps.size()) + ")";
}

// Takes m_lock itself, and the mutex is not recursive, so callers must not hold it. The flush
// keeps the file up to date even if the process is killed.
void ProtoServer::Note(const std::string &line)
{
    std::lock_guard<std::mutex> hold(m_lock);
    m_log.push_back(line);
    if (m_pLogFile)
    {
        std::fprintf(m_pLogFile, "protoserver: %s\n", line.c_str());
        std::fflush(m_pLogFile);
    }
}

// Returns false in every case, so that a caller can use it as its result. It does not end the
// playing: Serve ignores the result and relies on m_error, which keeps the first failure.
bool ProtoServer::Refuse(const ProtoFrame &frame, const ProtoStep &step)
{
    const std::string where = ProtoWhere(step.line, step.file);
    Note(Name(frame.id) + ": no rule takes it (" + where + ")");
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_error.empty())
        m_error = where + ": no rule takes " + Name(frame.id);
    return false;
}

// Runs the steps until one fails or a stop is asked, then publishes the outcome under the lock.
// The step that failed is not counted in m_nPlayed.
bool ProtoServer::Play()
{
    bool bPassed = true;
    const std::vector<ProtoStep> &steps = m_scenario.GetSteps();
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const ProtoStep &step = steps[i];
        // Frames of consecutive sends go out in one write, so the client gets them together.
        m_bMoreSends = step.kind == ProtoStep::SEND && i + 1 < steps.size() && steps[i + 1].kind == ProtoStep::SEND;
        if (m_bStop)
        {
            bPassed = Fail(step, "stopped");
            break;
        }
        if (m_bTrace)
            std::fprintf(stderr, "protoserver: line %d\n", step.line);
        if (!Step(step))
        {
            bPassed = false;
            break;
        }
        // The lock is taken after the step and released with the iteration, because steps lock it
        // themselves through Note, Record and Fail. The notification wakes WaitPlayed after each
        // step.
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_nPlayed;
        m_done.notify_all();
    }
    // What a last stall read and no rule took was asked of nobody.
    for (const ProtoFrame &frame : m_pending)
        if (bPassed)
            bPassed = Refuse(frame, steps.back());
    // The loop above refuses just the first leftover request, as bPassed is false from then on.
    // steps.back() exists there, since a frame gets into m_pending only through a stall step.
    m_pending.clear();
    std::lock_guard<std::mutex> hold(m_lock);
    m_bPassed = bPassed;
    m_bEnded = true;
    m_done.notify_all();
    return bPassed;
}

// Keeps an error already set, so that the root cause is reported and not what followed from it.
// Returns false so that steps can end with it.
bool ProtoServer::Fail(const ProtoStep &step, const std::string &message)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_error.empty())
        m_error = ProtoWhere(step.line, step.file) + ": " + message;
    return false;
}

bool ProtoServer::Step(const ProtoStep &step)
{
    switch (step.kind)
    {
    case ProtoStep::ACCEPT:
        return Accept() || Fail(step, "no client connected within " + std::to_string(m_nTimeout) + " ms");
    case ProtoStep::EXPECT:
        return Expect(step);
    case ProtoStep::SEND:
        return SendBody(step);
    case ProtoStep::RAW:
        return Write(step.bytes.data(), step.bytes.size()) || Fail(step, "raw: the client took nothing");
    case ProtoStep::GARBAGE: {
        // Fills the block from an xorshift generator, one low byte for each round. The seed lives
        // in the object, so a second garbage step continues the sequence instead of repeating the
        // first; a seed of zero would yield nothing but zeros.
        std::vector<uint8_t> bytes(step.n);
        for (uint8_t &b : bytes)
        {
            m_nGarbageSeed ^= m_nGarbageSeed << 13;
            m_nGarbageSeed ^= m_nGarbageSeed >> 17;
            m_nGarbageSeed ^= m_nGarbageSeed << 5;
            b = static_cast<uint8_t>(m_nGarbageSeed);
        }
        return Write(bytes.data(), bytes.size()) || Fail(step, "garbage: the client took nothing");
    }
    case ProtoStep::HEADER: {
        // A frame header alone, length first and id after it, low bytes first. The length is the
        // scenario's own claim and need not fit what follows: 0x102 goes out as 02 01 00 00, with
        // no body behind it.
        const uint8_t h[6] = {uint8_t(step.n),       uint8_t(step.n >> 8), uint8_t(step.n >> 16),
                              uint8_t(step.n >> 24), uint8_t(step.id),     uint8_t(step.id >> 8)};
        return Write(h, sizeof(h)) || Fail(step, "header: the client took nothing");
    }
    case ProtoStep::SPLIT:
        // Holds for each later Write until another split or the end of the connection; 0 means no
        // limit.
        m_nSplit = step.n;
        return true;
    case ProtoStep::STALL:
        return Stall(step);
    case ProtoStep::CLOSE:
        CloseConnection();
        return true;
    case ProtoStep::SERVE:
        return Serve(step);
    }
    return Fail(step, "unknown step");
}

bool ProtoServer::Accept()
{
    // A new accept ends the connection before it, along with its unread bytes, its kept requests
    // and its split.
    CloseConnection();
    for (uint32_t waited = 0; waited < m_nTimeout && !m_bStop; waited += SLICE_MS)
    {
        if (Ready(m_hListen, false, SLICE_MS) <= 0)
            continue;
        m_hConn = accept(m_hListen, nullptr, nullptr);
        if (m_hConn == INVALID_SOCKET)
            return false;
        ULONG on = 1;
        // Non-blocking, so that a full send buffer gives WSAEWOULDBLOCK and Write can go on
        // checking the timeout and m_bStop instead of hanging in send.
        ioctlsocket(m_hConn, FIONBIO, &on);
        // Without this the stack could join small writes again, and the pieces of a split would
        // not reach the client as pieces.
        int nodelay = 1;
        setsockopt(m_hConn, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&nodelay), sizeof(nodelay));
        return true;
    }
    return false;
}

void ProtoServer::CloseConnection()
{
    if (m_hConn != INVALID_SOCKET)
    {
        closesocket(m_hConn);
        m_hConn = INVALID_SOCKET;
    }
    // Nothing of the old connection may leak into the next: half a frame left in the inbox would
    // be read as the start of the new client's first one. Requests kept by a stall go too, so Play
    // does not refuse them at the end.
    m_inbox.clear();
    m_outbox.clear();
    m_pending.clear();
    m_nSplit = 0;
}

// Hides the Windows function of the same name inside the class. It sleeps in slices, 50 ms as 20,
// 20 and 10, and returns false if a stop was asked.
bool ProtoServer::Sleep(uint32_t ms)
{
    for (uint32_t slept = 0; slept < ms && !m_bStop; slept += SLICE_MS)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms - slept < SLICE_MS ? ms - slept : SLICE_MS));
    return !m_bStop;
}

// Sends all n bytes or returns false, in which case a part may already be out. The time spent
// waiting for a full buffer is added up over the whole call and not reset when some bytes go
// through.
bool ProtoServer::Write(const uint8_t *p, size_t n)
{
    if (m_hConn == INVALID_SOCKET)
        return false;
    uint32_t waited = 0;
    while (n > 0)
    {
        // A piece is at most 1 MiB, and at most the split size if one is set: 10 bytes with a
        // split of 4 go out as 4, 4 and 2.
        int nPiece = static_cast<int>(n > 0x100000 ? 0x100000 : n);
        if (m_nSplit && static_cast<uint32_t>(nPiece) > m_nSplit)
            nPiece = static_cast<int>(m_nSplit);
        int r = send(m_hConn, reinterpret_cast<const char *>(p), nPiece, 0);
        if (r == SOCKET_ERROR)
        {
            if (WSAGetLastError() != WSAEWOULDBLOCK || waited >= m_nTimeout || m_bStop)
                return false;
            Ready(m_hConn, true, SLICE_MS);
            waited += SLICE_MS;
            continue;
        }
        // send may take less than the piece offered; the next round starts from what is left.
        p += r;
        n -= static_cast<size_t>(r);
        // Pieces of a split go out as segments of their own.
        if (m_nSplit && n > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Gives the next whole frame from m_inbox, receiving more when there is none. READ_NONE means that
// ms passed, READ_ENDED that the connection is gone, a stop was asked or the length is beyond the
// limit. Whole frames already received are handed out before connection, stop or time are looked
// at, so with ms 0 it still returns a buffered one.
ProtoServer::ReadResult ProtoServer::ReadFrame(ProtoFrame *pFrame, uint32_t ms)
{
    uint32_t waited = 0;
    for (;;)
    {
        if (m_inbox.size() >= 6)
        {
            // Body length in four bytes, then the id in two, low bytes first, as QueueFrame writes
            // them: 05 00 00 00 03 02 starts a body of 5 bytes with id 0x0203.
            uint32_t nBody = uint32_t(m_inbox[0]) | uint32_t(m_inbox[1]) << 8 | uint32_t(m_inbox[2]) << 16 |
                             uint32_t(m_inbox[3]) << 24;
            if (nBody > MAX_FRAME_BODY)
                return READ_ENDED;
            if (m_inbox.size() >= 6 + nBody)
            {
                pFrame->id = static_cast<uint16_t>(m_inbox[4] | m_inbox[5] << 8);
                pFrame->body.assign(m_inbox.begin() + 6, m_inbox.begin() + 6 + nBody);
                // Just this frame is removed; bytes of the next one may have come in the same recv
                // and stay for the next call.
                m_inbox.erase(m_inbox.begin(), m_inbox.begin() + 6 + nBody);
                return READ_FRAME;
            }
        }
        if (m_hConn == INVALID_SOCKET || m_bStop)
            return READ_ENDED;
        if (waited >= ms)
            return READ_NONE;
        if (Ready(m_hConn, false, SLICE_MS) <= 0)
        {
            // Only idle slices count toward ms, which is why Expect and Stall measure the time by
            // ClockMs.
            waited += SLICE_MS;
            continue;
        }
        char buffer[65536];
        int r = recv(m_hConn, buffer, sizeof(buffer), 0);
        if (r == 0 || (r == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK))
            return READ_ENDED;
        if (r > 0)
            m_inbox.insert(m_inbox.end(), buffer, buffer + r);
    }
}

void ProtoServer::Record(const ProtoFrame &frame)
{
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_frames.push_back(frame);
    }
    if (m_bTrace)
        std::fprintf(stderr, "protoserver: got %s, %zu bytes\n", Name(frame.id).c_str(), frame.body.size());
}

// Tries each rule in the scenario's order and sends the answers of all that match in one Write.
// The two results differ: pTaken tells whether a rule matched, while a false return means that an
// answer could not be built or sent and the scenario has failed.
bool ProtoServer::Answer(const ProtoFrame &frame, const ProtoStep &step, bool *pTaken)
{
    *pTaken = false;
    const ProtoRule *pTakenBy = nullptr; // the first rule that takes the request unanswered
    bool bAnswered = false;
    for (const ProtoRule &rule : m_scenario.GetRules())
    {
        if (rule.pRequest->id != frame.id)
            continue;
        bool bMatch = true;
        for (const ProtoValue &value : rule.match)
        {
            // A value without a field must equal the body in length and content; a field's value
            // is compared at its offset alone. The length checks come first, so memcmp never reads
            // past the request.
            size_t offset = value.pField ? value.pField->offset : 0;
            if ((!value.pField && value.bytes.size() != frame.body.size()) ||
                offset + value.bytes.size() > frame.body.size() ||
                std::memcmp(frame.body.data() + offset, value.bytes.data(), value.bytes.size()) != 0)
                bMatch = false;
        }
        if (!bMatch)
            continue;
        *pTaken = true;
        if (!rule.pAnswer)
        {
            // Noted after the loop and only if no other rule answered, so the log does not call an
            // answered request unanswered.
            if (!pTakenBy)
                pTakenBy = &rule;
            continue;
        }
        std::vector<uint8_t> body;
        std::string error;
        if (!MakeBody(rule.pAnswer, rule.values, &frame, &body, &error))
        {
            std::lock_guard<std::mutex> hold(m_lock);
            if (m_error.empty())
                m_error = ProtoWhere(rule.line, rule.file) + ": " + error;
            return false;
        }
        if (m_bTrace)
            std::fprintf(stderr, "protoserver: line %d answers %s with %s\n", rule.line, Name(frame.id).c_str(),
                         rule.pAnswer->name);
        QueueFrame(rule.pAnswer->id, body);
        Note(Name(frame.id) + ": answered by " + ProtoWhere(rule.line, rule.file) + " with " + rule.pAnswer->name);
        bAnswered = true;
    }
    if (!bAnswered && pTakenBy)
        Note(Name(frame.id) + ": taken unanswered by " + ProtoWhere(pTakenBy->line, pTakenBy->file));
    if (m_outbox.empty())
        return true;
    std::vector<uint8_t> out;
    out.swap(m_outbox);
    if (Write(out.data(), out.size()))
        return true;
    std::lock_guard<std::mutex> hold(m_lock);
    if (m_error.empty())
        m_error = ProtoWhere(step.line, step.file) + ": the answers to " + Name(frame.id) + " were not taken";
    return false;
}

// Waits for one request, then compares it with the step's values. A frame with the expected id
// goes to this step even if a rule names it too; frames with other ids are offered to the rules.
bool ProtoServer::Expect(const ProtoStep &step)
{
    ProtoFrame frame;
    bool bGot = false;
    if (!m_pending.empty())
    {
        // The oldest request a stall kept goes first. The stall has already recorded it and found
        // no rule for it, so neither is done again; if its id is not the expected one, the step
        // fails.
        frame = m_pending.front();
        m_pending.erase(m_pending.begin());
        bGot = true;
    }
    for (uint32_t waited = 0; !bGot;)
    {
        const uint32_t before = ClockMs();
        // The timeout covers the whole step: requests answered by rules on the way use it up and
        // do not start it anew. With 5000 ms set and 1200 spent, the next read gets 3800.
        ReadResult r = ReadFrame(&frame, m_nTimeout > waited ? m_nTimeout - waited : 0);
        if (r != READ_FRAME)
            return Fail(step, std::string("expect ") + step.pBody->name + ": no frame within " +
                                  std::to_string(m_nTimeout) + " ms (or the connection ended)");
        waited += ClockMs() - before;
        Record(frame);
        if (frame.id == step.pBody->id)
            break;
        // A request that a rule takes is answered, and the step waits on.
        bool bTaken = false;
        if (!Answer(frame, step, &bTaken))
            return false;
        if (!bTaken)
            break;
    }
    // The loop also ends on a frame that no rule took, so the id is still to be checked here.
    if (frame.id != step.pBody->id)
    {
        Note(Name(frame.id) + ": no rule takes it (" + ProtoWhere(step.line, step.file) + ")");
        return Fail(step, std::string("expected ") + step.pBody->name + ", got " + Name(frame.id));
    }
    Note(Name(frame.id) + ": taken by the expect of " + ProtoWhere(step.line, step.file));
    // The length is known beforehand for fixed bodies alone; with another coding it may vary.
    if (step.pBody->coding == SB_CODING_FIXED && frame.body.size() != step.pBody->size)
        return Fail(step, std::string(step.pBody->name) + ": body of " + std::to_string(frame.body.size()) +
                              " bytes, expected " + std::to_string(step.pBody->size));
    for (const ProtoValue &value : step.values)
    {
        std::vector<uint8_t> want = value.bytes;
        if (!value.ref.empty())
            return Fail(step, "expect cannot compare @" + value.ref);
        size_t offset = value.pField ? value.pField->offset : 0;
        if (!value.pField && want.size() != frame.body.size())
            return Fail(step, std::string(step.pBody->name) + ": body " + Hex(frame.body.data(), frame.body.size()) +
                                  ", expected " + Hex(want.data(), want.size()));
        if (offset + want.size() > frame.body.size() ||
            std::memcmp(frame.body.data() + offset, want.data(), want.size()) != 0)
        {
            // Shows just the bytes the body really has: with 4 bytes wanted at offset 8 of a body
            // of 10, n is 2.
            size_t n = offset < frame.body.size() ? std::min(want.size(), frame.body.size() - offset) : 0;
            return Fail(step, std::string(step.pBody->name) + "." + (value.pField ? value.pField->name : "body") +
                                  ": got " + Hex(frame.body.data() + offset, n) + ", expected " +
                                  Hex(want.data(), want.size()));
        }
    }
    return true;
}

// With rules, a stall keeps reading, so that requests are answered while the script pauses. Those
// no rule takes are kept in order of arrival for the next expect.
bool ProtoServer::Stall(const ProtoStep &step)
{
    // Without rules the requests wait in the socket for the next expect, as they always did.
    if (m_scenario.GetRules().empty() || m_hConn == INVALID_SOCKET)
    {
        Sleep(step.n);
        return !m_bStop || Fail(step, "stopped");
    }
    const uint32_t start = ClockMs();
    for (uint32_t elapsed = 0; elapsed < step.n; elapsed = ClockMs() - start)
    {
        ProtoFrame frame;
        // elapsed is below step.n inside the loop, so the difference cannot wrap, and the last
        // read is shortened to end with the stall.
        ReadResult r = ReadFrame(&frame, std::min<uint32_t>(SLICE_MS, step.n - elapsed));
        if (r == READ_ENDED)
        {
            // A closed connection is the next expect's failure; the stall itself goes on.
            if (m_bStop)
                return Fail(step, "stopped");
            Sleep(step.n - elapsed);
            return !m_bStop || Fail(step, "stopped");
        }
        if (r != READ_FRAME)
            continue;
        Record(frame);
        bool bTaken = false;
        if (!Answer(frame, step, &bTaken))
            return false;
        if (!bTaken)
        {
            Note(Name(frame.id) + ": kept by the stall of " + ProtoWhere(step.line, step.file) +
                 " for the next expect");
            m_pending.push_back(frame);
        }
    }
    return true;
}

// Has no time limit of its own: it ends when the connection ends, a stop is asked or an answer
// fails. A read that times out just starts the next one.
bool ProtoServer::Serve(const ProtoStep &step)
{
    // The requests a stall left go first.
    std::vector<ProtoFrame> pending;
    pending.swap(m_pending);
    for (const ProtoFrame &frame : pending)
    {
        // These frames were recorded when the stall read them, so Record is not called again.
        bool bTaken = false;
        if (!Answer(frame, step, &bTaken))
            return false;
        if (!bTaken)
            Refuse(frame, step);
    }
    // A request no rule takes has failed the scenario; serving goes on, so that the client is not
    // left without the answers that follow.
    for (;;)
    {
        ProtoFrame frame;
        ReadResult r = ReadFrame(&frame, 1000);
        // Refuse leaves its mark in m_error, so the client's closing counts as success only if
        // that is still empty.
        if (r == READ_ENDED)
            return m_bStop ? Fail(step, "stopped") : GetError().empty();
        if (r != READ_FRAME)
            continue;
        Record(frame);
        bool bTaken = false;
        if (!Answer(frame, step, &bTaken))
            return false;
        if (!bTaken)
            Refuse(frame, step);
    }
}

// Builds a body in two passes: first the whole of it, from a bare value or the message class, then
// the single fields over it, so a field wins wherever it stands in the line. pRequest is null for
// a send step, which has no request to copy from.
bool ProtoServer::MakeBody(const SB_BODY *pBody, const std::vector<ProtoValue> &values, const ProtoFrame *pRequest,
                           std::vector<uint8_t> *pOut, std::string *pError) const
{
    std::vector<uint8_t> &body = *pOut;
    bool bWhole = false;
    for (const ProtoValue &value : values)
        if (!value.pField)
        {
            body = value.bEchoBody && pRequest ? pRequest->body : value.bytes;
            bWhole = true;
        }
    if (!bWhole)
    {
        // The body as the message class makes it, with its defaults.
        std::unique_ptr<WQMsg> pMsg(SBMSG::NewMsg(pBody->id));
        WQByteQueue out;
        if (!pMsg || !pMsg->Write(&out))
        {
            *pError = std::string(pBody->name) + ": the message class does not write";
            return false;
        }
        body = out.GetBytes();
    }
    for (const ProtoValue &value : values)
    {
        if (!value.pField)
            continue;
        std::vector<uint8_t> bytes = value.bytes;
        if (!value.ref.empty())
        {
            auto it = m_peers.find(value.ref);
            if (it == m_peers.end())
            {
                *pError = "no server is named @" + value.ref;
                return false;
            }
            // The address is in network order and the port low byte first. Port 8080 (0x1F90)
            // gives 7f 00 00 01 90 1f 00 00 as a record, or 90 1f alone in a field two bytes wide.
            const uint32_t ip = htonl(INADDR_LOOPBACK);
            const uint16_t port = it->second;
            if (value.pField->width == 2)
                bytes = {uint8_t(port), uint8_t(port >> 8)};
            else
                bytes = {uint8_t(ip),
                         uint8_t(ip >> 8),
                         uint8_t(ip >> 16),
                         uint8_t(ip >> 24),
                         uint8_t(port),
                         uint8_t(port >> 8),
                         0,
                         0};
        }
        if (value.pEcho && pRequest)
        {
            const SB_FIELD &from = *value.pEcho;
            const size_t n = size_t(from.width) * from.count;
            // A request may be shorter than its field table says, so the source is checked before
            // it is read.
            if (from.offset + n > pRequest->body.size())
            {
                *pError = std::string(from.name) + " lies outside the request";
                return false;
            }
            const uint8_t *p = pRequest->body.data() + from.offset;
            // Equal sizes and no factor allow a plain copy, which also serves arrays and text;
            // otherwise the bytes are taken as one number.
            if (n == size_t(value.pField->width) * value.pField->count && value.nTimes == 1)
                bytes.assign(p, p + n);
            else
            {
                // A number into a number of another width, its sign kept, times the factor
                // (wrapping as the field's width does).
                uint64_t v = 0;
                for (size_t i = 0; i < n; ++i)
                    v |= uint64_t(p[i]) << (8 * i);
                // Fills the upper bytes of a negative number: fe ff (-2) from a 16-bit field,
                // times 3, becomes fa ff ff ff in a 32-bit one.
                if (from.kind == SB_FIELD_INT && n < 8 && (p[n - 1] & 0x80))
                    v |= ~0ull << (8 * n);
                // Unsigned, so that overflow is defined; the loop below keeps the low bytes: 200
                // times 2 in a field one byte wide leaves 144.
                v *= static_cast<uint64_t>(value.nTimes);
                bytes.clear();
                for (uint32_t i = 0; i < value.pField->width; ++i)
                    bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        }
        // Fields overwrite and never lengthen the body, which may be shorter than the table says
        // when given whole.
        if (value.pField->offset + bytes.size() > body.size())
        {
            *pError = std::string(value.pField->name) + " lies outside the body";
            return false;
        }
        std::memcpy(body.data() + value.pField->offset, bytes.data(), bytes.size());
    }
    return true;
}

// Appends one frame to m_outbox without sending it. SendBody and Answer swap the outbox empty
// before writing, so nothing goes out twice.
void ProtoServer::QueueFrame(uint16_t id, const std::vector<uint8_t> &body)
{
    uint32_t n = static_cast<uint32_t>(body.size());
    const uint8_t header[6] = {uint8_t(n),       uint8_t(n >> 8), uint8_t(n >> 16),
                               uint8_t(n >> 24), uint8_t(id),     uint8_t(id >> 8)};
    m_outbox.insert(m_outbox.end(), header, header + 6);
    m_outbox.insert(m_outbox.end(), body.begin(), body.end());
}

bool ProtoServer::SendBody(const ProtoStep &step)
{
    std::vector<uint8_t> body;
    std::string error;
    if (!MakeBody(step.pBody, step.values, nullptr, &body, &error))
        return Fail(step, error);
    QueueFrame(step.pBody->id, body);
    // Play sets this when the next step is a send as well. The last send of the run writes all the
    // frames, so the outbox is empty again before a step of another kind starts.
    if (m_bMoreSends)
        return true;
    std::vector<uint8_t> out;
    out.swap(m_outbox);
    return Write(out.data(), out.size()) || Fail(step, std::string("send ") + step.pBody->name + ": not taken");
}
