// The D3DX line: polylines in screen coordinates drawn through the device's OpenGL context.
#include "Platform/Direct3D9/D3D9FrameCapture.h"
#include "Platform/Direct3D9/D3DX9.h"
#include "Platform/Direct3D9/D3DXDeviceObject.h"

#include <GL/gl.h>

#include <vector>

namespace
{
// Draws connected line segments straight into the device's context, with no queue. Begin opens the
// screen drawing and End closes it; Draw may be called between them, or alone, when it opens and
// closes the drawing itself. m_bBegun ties these together and lets loss of the device or
// destruction close a drawing left open.
class D3DXLine final : public D3DXDeviceObject<ID3DXLine>
{
  public:
    using D3DXDeviceObject::D3DXDeviceObject;

    HRESULT Begin() override
    {
        if (m_bBegun || m_bLost)
            return D3DERR_INVALIDCALL;
        if (!D3DXBeginScreenDrawing(m_pDevice, true, false))
            return D3DERR_INVALIDCALL;
        m_bBegun = true;
        return D3D_OK;
    }
    HRESULT Draw(const D3DXVECTOR2 *points, DWORD count, D3DCOLOR colour) override
    {
        if (!points || count < 2 || m_bLost)
            return D3DERR_INVALIDCALL;
        // Several draws inside one Begin share its setup; only a drawing opened here is closed
        // here.
        const bool own = !m_bBegun;
        if (own && FAILED(Begin()))
            return D3DERR_INVALIDCALL;
        // D3DCOLOR holds alpha, red, green, blue from the top byte down: 0x80FF4000 is red 255,
        // green 64, blue 0, alpha 128.
        glColor4ub(GLubyte(colour >> 16), GLubyte(colour >> 8), GLubyte(colour), GLubyte(colour >> 24));
        // Through the pixels' centres, as Direct3D's integer coordinates are.
        glBegin(GL_LINE_STRIP);
        for (DWORD i = 0; i < count; ++i)
            glVertex2f(points[i].x + 0.5f, points[i].y + 0.5f);
        glEnd();
        if (D3D9Capturing())
        {
            // The capture gets the same half-pixel shift and colour as the OpenGL vertices, with
            // channels scaled to 0 to 1.
            std::vector<D3D9CapturedVertex> strip(count);
            for (DWORD i = 0; i < count; ++i)
                strip[i] = {{points[i].x + 0.5f, points[i].y + 0.5f, 0.0f, 1.0f},
                            {float((colour >> 16) & 0xFF) / 255.0f, float((colour >> 8) & 0xFF) / 255.0f,
                             float(colour & 0xFF) / 255.0f, float(colour >> 24) / 255.0f},
                            {0.0f, 0.0f}};
            D3D9CaptureDraw(GL_LINE_STRIP, strip.data(), strip.size());
        }
        if (own)
            End();
        return D3D_OK;
    }
    HRESULT End() override
    {
        if (!m_bBegun)
            return D3DERR_INVALIDCALL;
        D3DXEndScreenDrawing();
        m_bBegun = false;
        return D3D_OK;
    }
    HRESULT OnLostDevice() override
    {
        // Closed before the base class handles the loss, as Begin and Draw refuse once m_bLost is
        // set.
        if (m_bBegun)
            End();
        return D3DXDeviceObject::OnLostDevice();
    }

  private:
    ~D3DXLine() override
    {
        if (m_bBegun)
            End();
    }

    bool m_bBegun = false;
};
} // namespace

HRESULT D3DXCreateLine(IDirect3DDevice9 *device, ID3DXLine **line)
{
    if (!line)
        return D3DERR_INVALIDCALL;
    *line = nullptr;
    if (!device)
        return D3DERR_INVALIDCALL;
    *line = new D3DXLine(device);
    return D3D_OK;
}
