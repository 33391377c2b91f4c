/*
 * Installs a receiver table during static initialisation, so that each lookup of a manager id
 * returns whatever g_TestReceivers holds at that moment.
 */
#include "RaTestReceivers.h"

QxIObject *g_TestReceivers[21] = {};
int (*g_pfnTestWholeMsg)(QxMESSAGE *msg, DWORD_PTR &result) = nullptr;

namespace
{
template <int ID> QxIObject *Find()
{
    // Id -4 reads slot 4 and -20 slot 20, the last of the 21.
    return g_TestReceivers[-ID];
}

int WholeMsg(QxMESSAGE *msg, DWORD_PTR &result)
{
    // Without a hook this returns 0 and leaves result alone.
    return g_pfnTestWholeMsg ? g_pfnTestWholeMsg(msg, result) : 0;
}

const RaRECEIVER g_Receivers[] = {
    {-4, &Find<-4>, &WholeMsg}, {-5, &Find<-5>, nullptr},   {-6, &Find<-6>, nullptr},   {-7, &Find<-7>, nullptr},
    {-8, &Find<-8>, nullptr},   {-9, &Find<-9>, nullptr},   {-10, &Find<-10>, nullptr}, {-11, &Find<-11>, nullptr},
    {-12, &Find<-12>, nullptr}, {-13, &Find<-13>, nullptr}, {-14, &Find<-14>, nullptr}, {-15, &Find<-15>, nullptr},
    {-16, &Find<-16>, nullptr}, {-17, &Find<-17>, nullptr}, {-18, &Find<-18>, nullptr}, {-19, &Find<-19>, nullptr},
    {-20, &Find<-20>, nullptr}, {0, nullptr, nullptr},
};

const struct RaReceiversSetUp
{
    RaReceiversSetUp()
    {
        RaSetReceivers(g_Receivers);
    }
} g_SetUp;
} // namespace
