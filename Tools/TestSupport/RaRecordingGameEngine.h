// RaRecordingGameEngine: a game engine of the tests that delivers only the messages a test lets
// through (numbers to the event manager, -4, in m_Deliver; objects a world chooses) and records
// every other send and post, in order, as a line "receiver:msg/param values", so that a test
// compares what the game told its managers, its server object and the objects it does not run with
// a list of lines. A parameter node is printed (null, a vector "(x,y,z)", a buffer as the world
// reads it, else "node<type>") and goes back to the pool; a posted message is never delivered; a
// request sent to the server object (-8) is a line of the world's own. Header only: for test
// programs that link the game core.
#pragma once

#include "RaCGameEngine.h"
#include "RaCSvrEventBase.h"
#include "TestSupport/RaTestGameEngine.h"

#include "QxCParamNode.h"

#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

class RaRecordingGameEngine : public RaTestGameEngine
{
  public:
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (Delivers(receiver, msg))
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, value1, value2);
        if (receiver == -8)
        {
            const auto *request = reinterpret_cast<const RaCSvrEventBase *>(value1);
            m_Trace.push_back(Request(request));
            if (m_OnRequest)
                m_OnRequest(request);
        }
        else if (Records(msg))
            m_Trace.push_back(Line(receiver, msg, param, Values(false, value1, value2)));
        return 0;
    }
    DWORD_PTR SendMsg(int sender, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        if (Delivers(receiver, msg))
            return RaTestGameEngine::SendMsg(sender, receiver, msg, param, node, value2);
        if (Records(msg))
            m_Trace.push_back(Line(receiver, msg, param, NodeValues(false, node, value2)));
        DeleteParam(node);
        return msg == 100 ? m_Answer100 : 0;
    }
    void PostMsg(int, int receiver, int msg, int param, DWORD_PTR value1, DWORD_PTR value2) override
    {
        if (Records(msg))
            m_Trace.push_back(Line(receiver, msg, param, Values(true, value1, value2)));
    }
    void PostMsg(int, int receiver, int msg, int param, QxCParamNode *node, DWORD_PTR value2) override
    {
        if (Records(msg))
            m_Trace.push_back(Line(receiver, msg, param, NodeValues(true, node, value2)));
        DeleteParam(node);
    }

    // The lines recorded since the last call, in order.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(m_Trace);
        return out;
    }

    static std::string Line(int receiver, int msg, int param, const std::string &values)
    {
        return std::to_string(receiver) + ":" + std::to_string(msg) + "/" + std::to_string(param) + " " + values;
    }
    static std::string Number(float v)
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%g", v);
        return text;
    }

    std::set<int> m_Deliver;   // message numbers to -4 that are delivered (and make events)
    std::set<int> m_Noted;     // the numbers recorded; empty: all
    std::set<int> m_Ignored;   // numbers left out of the lines
    DWORD_PTR m_Answer100 = 1; // what a node sent with 100 answers (the avatar takes a move request)
    std::function<void(const RaCSvrEventBase *)> m_OnRequest; // each request to the server object
    std::vector<std::string> m_Trace;

  protected:
    // Whether a message to the object goes to it instead of being recorded: none by default.
    virtual bool DeliversTo(int) const
    {
        return false;
    }
    // What follows "receiver:msg/param " for a message with values: "value1 value2".
    virtual std::string Values(bool, DWORD_PTR value1, DWORD_PTR value2) const
    {
        return std::to_string(value1) + " " + std::to_string(value2);
    }
    // ... and for one with a parameter node: the node, then value 2.
    virtual std::string NodeValues(bool, const QxCParamNode *node, DWORD_PTR value2) const
    {
        return Node(node) + " " + std::to_string(value2);
    }
    // A buffer node as the world reads it; empty: "node<type>".
    virtual std::string Buffer(const QxCParamNode *) const
    {
        return {};
    }
    // The line of a request sent to the server object.
    virtual std::string Request(const RaCSvrEventBase *request) const
    {
        return request ? "-8:" + std::to_string(request->GetID()) : "-8:null";
    }

    std::string Node(const QxCParamNode *node) const
    {
        if (!node)
            return "null";
        if (node->nType == QxCParamNode::TYPE_VECTOR)
            return "(" + Number(node->fX) + "," + Number(node->fY) + "," + Number(node->fZ) + ")";
        if (node->nType == QxCParamNode::TYPE_BUFFER)
        {
            std::string text = Buffer(node);
            if (!text.empty())
                return text;
        }
        return "node" + std::to_string(node->nType);
    }

  private:
    bool Delivers(int receiver, int msg) const
    {
        return (receiver == -4 && m_Deliver.count(msg)) || (receiver >= 0 && DeliversTo(receiver));
    }
    bool Records(int msg) const
    {
        return (m_Noted.empty() || m_Noted.count(msg)) && !m_Ignored.count(msg);
    }
};
