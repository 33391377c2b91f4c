// RsCBridge: where the skill library finds the game's bridge. One instance, g_Bridge; the game
// registers its bridge once at start-up and keeps it alive while skills play.
#pragma once

class RsIBridgeImp;

class RsCBridge
{
  public:
    RsCBridge();
    void SetBridgeImp(RsIBridgeImp *imp);
    RsIBridgeImp *GetBridgeImp() const;

  private:
    RsIBridgeImp *m_pImp;
};

extern RsCBridge g_Bridge;
