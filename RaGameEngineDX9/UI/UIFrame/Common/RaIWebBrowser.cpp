/*
 * Puts the web control behind the browser interface: RaMakeWebBrowser hands out an object that
 * holds its own control and passes each call straight on to it.
 */
#include "RaIWebBrowser.h"

#include "CWebControl.h"

namespace
{
class RaCWebBrowser : public RaIWebBrowser
{
  public:
    int Initialize(int x, int y, int width, int height, HWND parent, bool showScrollBars) override
    {
        return m_Control.Initialize(x, y, width, height, parent, showScrollBars);
    }
    void Navigate(const char *address) override
    {
        m_Control.Navigate(address);
    }
    void Resize(int x, int y, int width, int height) override
    {
        m_Control.Resize(x, y, width, height);
    }
    HWND GetWindowHandle() override
    {
        return m_Control.GetWindowHandle();
    }
    void CloseWebPage() override
    {
        m_Control.CloseWebPage();
    }

  private:
    CWebControl m_Control;
};
} // namespace

RaIWebBrowser *RaMakeWebBrowser()
{
    // The caller deletes it through the interface, whose virtual destructor also takes the control
    // down.
    return new RaCWebBrowser;
}
