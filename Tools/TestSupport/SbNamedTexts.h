// SbNamedTexts: a table of game texts for the tests whose texts name their number and column and
// show their arguments: text n of column c with k arguments reads "Tn/c:$1,...,$k" ("T1528/1:$1"),
// without arguments "Tn/c". While it lives the game's text lookups (GetLocaleStringEx) read it;
// the table they read before comes back when it goes. Library for test programs that link the game
// core (SbTestSupportUI).
#pragma once

#include <initializer_list>
#include <memory>

class RaCLocaleString;

class SbNamedTexts
{
  public:
    struct Text
    {
        int id;
        int arguments;
    };
    explicit SbNamedTexts(std::initializer_list<Text> texts);
    ~SbNamedTexts();
    SbNamedTexts(const SbNamedTexts &) = delete;
    SbNamedTexts &operator=(const SbNamedTexts &) = delete;

  private:
    std::unique_ptr<RaCLocaleString> m_pTable;
    RaCLocaleString *m_pOld;
};
