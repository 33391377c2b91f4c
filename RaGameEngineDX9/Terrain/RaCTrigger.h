// RaCTrigger, RaCTrgCondition: a trigger of the field and the tree of conditions that decides it.
// A node compares one trigger parameter with its value; its children are evaluated in the order
// they were added. An all-of node (and every other operator) becomes false when one child is
// false, every child still being evaluated; an any-of node stops at its first true child. A node
// owns its children and a trigger its whole tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The trigger parameters the conditions read.
enum RaETriggerParam : int32_t
{
    RaTRGPARAM_PC_X = 0, // my avatar's x position
    RaTRGPARAM_PC_Z = 1, // my avatar's z position
    RaTRGPARAM_2 = 2,
    RaTRGPARAM_3 = 3,
    RaTRGPARAM_4 = 4,
    RaTRGPARAM_MAX = 5
};

// p is the parameter's value, v the node's value.
enum RaETrgConOperator : int32_t
{
    RaTRGCON_TRUE = 0,
    RaTRGCON_NOT_ZERO = 1, // p != 0
    RaTRGCON_ZERO = 2,     // p == 0
    RaTRGCON_EQUAL = 3,    // p == v
    RaTRGCON_NOT_EQUAL = 4,
    RaTRGCON_GREATER_EQUAL = 5, // p >= v
    RaTRGCON_LESS_EQUAL = 6,    // p <= v
    RaTRGCON_GREATER = 7,       // p > v
    RaTRGCON_LESS = 8,          // p < v
    RaTRGCON_AND = 9,           // true; an all-of group
    RaTRGCON_OR = 10            // true; an any-of group
};

class RaCTrgCondition
{
  public:
    enum
    {
        RESULT_NONE = -1 // never evaluated
    };

    RaCTrgCondition();
    virtual ~RaCTrgCondition();
    RaCTrgCondition(const RaCTrgCondition &) = delete;
    RaCTrgCondition &operator=(const RaCTrgCondition &) = delete;

    // Resets the node first (result -1, no parent, its children destroyed).
    void SetCondition(RaETrgConOperator op, float value, int param, int test);
    // Takes the child; it is evaluated after those added before it.
    void AddChild(RaCTrgCondition *child);
    void Reset();
    // The parameter that changed is only passed down. params: the trigger parameters.
    int Evaluate(int changed, const std::vector<float> &params);
    // The operator's test of a parameter value against the node's value.
    static int Test(RaETrgConOperator op, float param, float value);

    int GetResult() const;
    RaCTrgCondition *GetParent() const;
    const std::vector<RaCTrgCondition *> &GetChildren() const;

  private:
    RaCTrgCondition *m_pParent;
    std::vector<RaCTrgCondition *> m_Children;
    int32_t m_nResult;
    int32_t m_bTest;
    RaETrgConOperator m_eOperator;
    float m_fValue;
    int32_t m_nParam; // -1: none, which reads as 0.0
};

class RaCTrigger
{
  public:
    RaCTrigger();
    virtual ~RaCTrigger();
    RaCTrigger(const RaCTrigger &) = delete;
    RaCTrigger &operator=(const RaCTrigger &) = delete;

    void SetID(int id);
    int GetID() const;
    RaCTrgCondition &GetRoot();
    int Evaluate(int changed, const std::vector<float> &params);
    int GetResult() const;

  private:
    int32_t m_nID; // -1 until set
    RaCTrgCondition m_Root;
};
