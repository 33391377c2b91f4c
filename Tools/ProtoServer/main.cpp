// protoserver [--port N] [--peer NAME=PORT]... [--trace] SCENARIO
// Plays the scenario against one client on 127.0.0.1, logging each request and what took it; exit
// status 0 when every step passed and no request went untaken.
// --peer names another server on 127.0.0.1 that the scenario's @NAME values stand for.
#include "ProtoServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static int Usage()
{
    std::fprintf(stderr, "usage: protoserver [--port N] [--peer NAME=PORT]... [--trace] SCENARIO\n");
    return 2;
}

int main(int argc, char **argv)
{
    ProtoServer server;
    unsigned long port = 0;
    const char *scenario = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--port") == 0 && i + 1 < argc)
        {
            char *end = nullptr;
            port = std::strtoul(argv[++i], &end, 10);
            if (*end || port > 65535)
                return Usage();
        }
        else if (std::strcmp(argv[i], "--peer") == 0 && i + 1 < argc)
        {
            std::string peer = argv[++i];
            size_t eq = peer.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == peer.size())
                return Usage();
            char *end = nullptr;
            unsigned long peerPort = std::strtoul(peer.c_str() + eq + 1, &end, 10);
            if (*end || peerPort == 0 || peerPort > 65535 || peer[eq + 1] == '-')
                return Usage();
            server.SetPeer(peer.substr(0, eq), static_cast<uint16_t>(peerPort));
        }
        else if (std::strcmp(argv[i], "--trace") == 0)
            server.SetTrace(true);
        else if (!scenario && argv[i][0] != '-')
            scenario = argv[i];
        else
            return Usage();
    }
    if (!scenario)
        return Usage();
    if (!server.LoadFile(scenario) || !server.Listen(static_cast<uint16_t>(port)))
    {
        std::fprintf(stderr, "protoserver: %s\n", server.GetError().c_str());
        return 1;
    }
    std::printf("protoserver: listening on 127.0.0.1:%u\n", static_cast<unsigned>(server.GetPort()));
    std::fflush(stdout);
    server.SetStepTimeout(600000); // a person starts the game by hand
    server.SetLogFile(stdout);     // each request and what took it, as it comes
    bool passed = server.Run();
    if (!passed)
    {
        std::fprintf(stderr, "protoserver: %s\n", server.GetError().c_str());
        return 1;
    }
    std::printf("protoserver: scenario passed\n");
    return 0;
}
