// MEditBox: the kit's text entry control, single- or multi-line, with wrapping at the box width
// or horizontal scrolling, a row limit from the box height, a byte limit, and digits-only,
// password and read-only modes. The text is held in the system code page (a byte of 0x80 or more
// starts a two-byte character), paragraphs separated by "\r\n", laid out into rows with the font
// its reference binds. Typed text and IME compositions arrive through its text listener; it draws
// its text, the composition underlined, the caret and the IME candidate window itself.
#pragma once

#include "MControl.h"
#include "MFontInfo.h"
#include "MIEdit.h"
#include "MIIme.h"

#include <string>
#include <vector>

class MDrawTarget;
class MICandidateList;
class MIScrollBar;

class MEditBox : public MControl, public MIEdit, public MITextListener
{
  public:
    enum : uint32_t
    {
        STYLE_FRAME = 0x02,
        STYLE_FOCUSABLE = 0x08,
        STYLE_READ_ONLY = 0x20000,
        STYLE_MULTI_LINE = 0x40000,
        STYLE_PASSWORD = 0x80000,
        STYLE_RIGHT = 0x100000,
        STYLE_CENTRE = 0x200000,
        STYLE_NO_WRAP = 0x1000000,
        STYLE_UNLIMITED = 0x2000000,
        STYLE_IME_OFF = 0x4000000,
        STYLE_DIGITS = 0x8000000,
        CHUNK_TEXT = 0x02060010,
        CHUNK_TEXT_COLOUR = 0x02060020,
        CHUNK_CARET_COLOUR = 0x02060030,
        CHUNK_MAX_LENGTH = 0x02060040,
        CHUNK_FONT_NAME = 0x02060050,
        CHUNK_FONT = 0x02060060,
    };
    enum : int32_t
    {
        KEY_END = 0x23,
        KEY_HOME = 0x24,
        KEY_LEFT = 0x25,
        KEY_UP = 0x26,
        KEY_RIGHT = 0x27,
        KEY_DOWN = 0x28,
        KEY_DELETE = 0x2E,
    };
    struct Paragraph
    {
        int32_t length; // bytes, without the "\r\n"
        int32_t rows;
    };
    // A piece of one row as drawn: x relative to the box (negative when scrolled), bytes of the
    // text, the row, the measured width (composition rows only) and the IME attribute (-1 plain).
    struct Run
    {
        int32_t x;
        int32_t start;
        int32_t length;
        int32_t row;
        int32_t width;
        int32_t attribute;
    };

    static MClassRecord s_Class;

    MEditBox();
    ~MEditBox() override;

    int32_t AddRef() override;
    int32_t Release() override;
    bool QueryInterface(const MInterfaceID *id, void **out) override;
    const MClassRecord *GetRuntimeClass() const override;
    int32_t OnUnknownChunk(const MChunkHeader *header, MStream *stream) override;
    int32_t WritePayload(MFileDescriptorStream *stream) override;
    void DropResources(MIResources *resources) override;

    virtual void SetCaret(int32_t offset);
    virtual void UpdateScrollBar();
    // The first child with style 0x10000 answering MIID_SCROLLBAR (one reference), or null.
    virtual MIScrollBar *FindScrollBar();
    // The candidate window beside the caret rectangle (page coordinates).
    virtual void DrawCandidateWindow(MRenderer *renderer, const RECT *caret);
    bool IsReadOnly();
    // Inserts at the caret what fits (room, byte limit, digits); the bytes inserted.
    int32_t InsertText(const char *text, int32_t n);
    int32_t GetCaret() const;
    int32_t GetCaretRow() const;
    int32_t GetHorizontalScroll() const;
    int32_t GetTotalRows();
    // The rows of the text (1 unless multi-line) and the rows the box's height holds.
    int32_t GetLineCount();
    int32_t GetVisibleLineCount();
    // Removes the text's last character (a CR LF pair or a double-byte character as one), keeping
    // the caret where it was when that was before it. Nothing while a composition is open: its
    // characters are the text's end until they are committed.
    void DeleteLastChar();
    const std::vector<Paragraph> &GetParagraphs() const;
    const std::vector<Run> &GetRuns() const;
    RECT GetCaretRect();

    void Draw(MRenderer *renderer, const POINT *offset) override;
    bool HitTest(const POINT *pt) override;
    void SetStyle(uint32_t mask, bool on) override;
    bool Clone(MINode **out) override;
    void Bind(MIResources *resources) override;
    bool UsesResource(MIResource *resource) override;
    void ResetResources() override;
    void KeyInput(int32_t key, uint32_t flags) override;
    bool OnLButtonDown(const POINT *pt) override;
    bool OnLButtonUp(const POINT *pt) override;
    bool OnLButtonDblClk(const POINT *pt) override;
    bool OnRButtonDown(const POINT *pt) override;
    bool OnRButtonUp(const POINT *pt) override;
    bool OnRButtonDblClk(const POINT *pt) override;
    bool OnMouseWheel(const POINT *pt, int32_t value) override;
    bool OnNotify(MIBase2D *sender, uint32_t code) override;
    void OnSetFocus(MIBase2D *previous) override;
    void OnKillFocus(MIBase2D *next) override;

    uint32_t GetTextColor() override;
    void SetTextColor(uint32_t colour) override;
    uint32_t GetCaretColor() override;
    void SetCaretColor(uint32_t colour) override;
    void GetText(MString *out) override;
    void SetText(const char *text) override;
    int32_t GetMaxLength() override;
    void SetMaxLength(int32_t length) override;
    void SetFirstRow(int32_t row) override;
    int32_t GetFirstRow() override;
    void SetFontInfo(const MResourceInfo *info) override;
    void GetFontInfo(MResourceInfo *out) override;

    void OnStartComposition(MIIme *ime) override;
    void OnEndComposition(MIIme *ime) override;
    void OnText(MIIme *ime, uint32_t flags, const char *text, int32_t length) override;
    void OnCandidateList(MIIme *ime, int32_t kind) override;
    void OnConversionMode(MIIme *ime) override;
    void AttachIme(MIIme *ime) override;

  private:
    // A row's bytes: where it starts, how many and at which x it is drawn.
    struct RowText
    {
        int32_t start;
        int32_t length;
        int32_t x;
    };

    MIFont *Font();
    int32_t LineHeight();
    int32_t BoxWidth();
    int32_t BoxHeight();
    bool MultiLine();
    bool Wraps();
    uint32_t AlignFlag();
    int32_t Measure(int32_t start, int32_t length);
    int32_t MeasureBytes(const char *text, int32_t length);
    int32_t CharSize(int32_t offset);
    int32_t CharBefore(int32_t offset);
    int32_t ParagraphStart(int32_t paragraph);
    int32_t ParagraphEnd();
    // Row starts (offsets from the paragraph's start) by the wrapping rule.
    std::vector<int32_t> RowStarts(const char *text, int32_t length);
    int32_t RowsOf(int32_t start, int32_t length);
    int32_t VisibleRows();
    bool RowVisible(int32_t row);
    // The paragraph of a row and the row's place in it.
    bool LocateRow(int32_t row, int32_t *paragraph, int32_t *start, int32_t *length);
    RowText TextOfRow(int32_t row);
    // The paragraph holding offset (a "\r\n" counts with the paragraph it ends) and its start.
    int32_t ParagraphAt(int32_t offset, int32_t *begin);
    void Rebuild();
    void RebuildRuns();
    // The layout made again when it was made while the font measured nothing and now it measures.
    void LayOutIfMeasured();
    // The caret's row from its paragraph and offset; a wrapping box recounts that paragraph's rows.
    int32_t CaretRowInLayout();
    void UpdateCaretRow();
    void ScrollBack();
    bool NewLine();
    void Backspace();
    void Delete();
    void MoveCaret(int32_t key);
    void PlaceCaret(const POINT *pt);
    void RemoveComposition();
    bool PassToParent(bool (MBase2D::*handler)(const POINT *), const POINT *pt);
    void CandidatePage(int32_t *start, int32_t *end);
    // The run on its row's top y, the box's left at left.
    void DrawRun(const MDrawTarget &target, int64_t left, int64_t y, const Run &run);

    int32_t m_nScroll;
    int32_t m_nFirstRow;
    int32_t m_nCaretRow;
    int32_t m_nCaretParagraph;
    int32_t m_nCompositionStart;
    int32_t m_nCompositionLength;
    int32_t m_nCompositionCursor;
    std::vector<Paragraph> m_Paragraphs;
    std::vector<Run> m_Runs;
    std::string m_Text;
    uint32_t m_clrText;
    uint32_t m_clrCaret;
    int32_t m_nCaret;
    int32_t m_nMaxLength;
    bool m_bSavedContext;
    bool m_bSavedOpen;
    MICandidateList *m_pCandidates;
    int32_t m_nNumberWidth;
    int32_t m_nCandidateWidth;
    MFontInfo m_Font;
    std::vector<uint8_t> m_Attributes;
    int32_t m_nPendingLead; // a lead byte typed alone, waiting for its trail; -1 none
    bool m_bUnmeasured;     // the layout was made while the font measured nothing
};
