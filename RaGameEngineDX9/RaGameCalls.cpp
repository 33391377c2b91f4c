// The global game API's calls into the classes of the library's later folders. Each folder fills
// its entries as its classes come; an empty entry gives the API's answer for an absent object.
#include "RaGameCalls.h"

RaGAMECALLS g_RaGameCalls = {};
