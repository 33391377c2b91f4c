/*
 * Evaluates a tree of float comparisons against the shared trigger parameters and stores each
 * node's outcome, so a caller can compare a new result with the last one. A node is set up with
 * SetCondition and then linked with AddChild; a trigger passes Evaluate to its root, which walks
 * down the tree.
 */
#include "RaCTrigger.h"

RaCTrgCondition::RaCTrgCondition()
    : m_pParent(nullptr), m_nResult(RESULT_NONE), m_bTest(0), m_eOperator(RaTRGCON_TRUE), m_fValue(0.0f), m_nParam(-1)
{
}

RaCTrgCondition::~RaCTrgCondition()
{
    Reset();
}

void RaCTrgCondition::Reset()
{
    m_nResult = RESULT_NONE;
    m_pParent = nullptr;
    for (RaCTrgCondition *child : m_Children)
        delete child;
    m_Children.clear();
}

// Because Reset runs first, this must come before the node is added to a parent or given children:
// later it would drop the parent link and delete the children.
void RaCTrgCondition::SetCondition(RaETrgConOperator op, float value, int param, int test)
{
    Reset();
    m_eOperator = op;
    m_fValue = value;
    m_nParam = param;
    m_bTest = test;
}

void RaCTrgCondition::AddChild(RaCTrgCondition *child)
{
    if (!child)
        return;
    child->m_pParent = this;
    m_Children.push_back(child);
}

int RaCTrgCondition::Test(RaETrgConOperator op, float param, float value)
{
    switch (op)
    {
    case RaTRGCON_NOT_ZERO:
        return param != 0.0f;
    case RaTRGCON_ZERO:
        return param == 0.0f;
    case RaTRGCON_EQUAL:
        return param == value;
    case RaTRGCON_NOT_EQUAL:
        return param != value;
    case RaTRGCON_GREATER_EQUAL:
        return param >= value;
    case RaTRGCON_LESS_EQUAL:
        return param <= value;
    case RaTRGCON_GREATER:
        return param > value;
    case RaTRGCON_LESS:
        return param < value;
    // TRUE, AND and OR compare nothing and start out true.
    default:
        return 1;
    }
}

int RaCTrgCondition::Evaluate(int changed, const std::vector<float> &params)
{
    // The node's own test sets the starting value; below, children can only turn it to 0. With x =
    // 25, a node "x >= 10" starts at 1 and its child "x <= 20" makes it 0.
    if (m_bTest)
    {
        const float param =
            m_nParam >= 0 && std::size_t(m_nParam) < params.size() ? params[std::size_t(m_nParam)] : 0.0f;
        m_nResult = Test(m_eOperator, param, m_fValue);
    }
    for (RaCTrgCondition *child : m_Children)
    {
        const int result = child->Evaluate(changed, params);
        if (m_eOperator == RaTRGCON_OR)
        {
            if (result == 1)
                return m_nResult;
        }
        else if (result == 0)
        {
            m_nResult = 0;
        }
    }
    return m_nResult;
}

int RaCTrgCondition::GetResult() const
{
    return m_nResult;
}

RaCTrgCondition *RaCTrgCondition::GetParent() const
{
    return m_pParent;
}

const std::vector<RaCTrgCondition *> &RaCTrgCondition::GetChildren() const
{
    return m_Children;
}

RaCTrigger::RaCTrigger() : m_nID(-1)
{
}

RaCTrigger::~RaCTrigger() = default;

void RaCTrigger::SetID(int id)
{
    m_nID = id;
}

int RaCTrigger::GetID() const
{
    return m_nID;
}

RaCTrgCondition &RaCTrigger::GetRoot()
{
    return m_Root;
}

int RaCTrigger::Evaluate(int changed, const std::vector<float> &params)
{
    return m_Root.Evaluate(changed, params);
}

int RaCTrigger::GetResult() const
{
    return m_Root.GetResult();
}
